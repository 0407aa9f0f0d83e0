/*
 * Keeps wall time, awake uptime and continuous uptime as plain numbers of seconds that move only
 * when told to, under one mutex.
 */
#include "Host/Simulated/SimulatedClock.h"

namespace corvella::host {

Date SimulatedClock::now() const {
    std::lock_guard lock(mutex_);
    return Date{now_};
}

double SimulatedClock::uptime() const {
    std::lock_guard lock(mutex_);
    return uptime_;
}

double SimulatedClock::continuousUptime() const {
    std::lock_guard lock(mutex_);
    return continuousUptime_;
}

void SimulatedClock::setNow(Date now) {
    std::lock_guard lock(mutex_);
    // Leaves both uptimes alone, so wall time can jump, even backwards, without any time passing.
    now_ = now.secondsSince1970;
}

void SimulatedClock::advance(double seconds) {
    std::lock_guard lock(mutex_);
    now_ += seconds;
    uptime_ += seconds;
    continuousUptime_ += seconds;
}

void SimulatedClock::sleep(double seconds) {
    std::lock_guard lock(mutex_);
    // From the initial values, sleeping 60 gives a continuous uptime of 1060 while `uptime` stays
    // at 1000.
    now_ += seconds;
    continuousUptime_ += seconds;
}

} // namespace corvella::host
