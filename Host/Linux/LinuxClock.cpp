/*
 * Reads three kernel clocks as seconds: wall time, time that stops during suspend, and time that
 * counts through it.
 */
#include "Host/Linux/LinuxClock.h"

#include <time.h>

namespace corvella::host {

namespace {
double readClock(clockid_t id) {
    timespec ts{};
    if (clock_gettime(id, &ts) != 0)
        return 0;
    // 2 s and 500000000 ns give 2.5.
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}
} // namespace

Date LinuxClock::now() const { return Date{readClock(CLOCK_REALTIME)}; }
double LinuxClock::uptime() const { return readClock(CLOCK_MONOTONIC); }
double LinuxClock::continuousUptime() const { return readClock(CLOCK_BOOTTIME); }

} // namespace corvella::host
