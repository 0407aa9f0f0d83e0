/*
 * Prints elapsed-time lines to standard error, measured from statics that live across calls, so
 * the first enabled call sets the zero point.
 */
#include "CorvellaApp/App/LaunchTimes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace corvella::LaunchTimes {

void mark(const char* step) {
    static const bool enabled = std::getenv("CORVELLA_LAUNCH_TIMES") != nullptr;
    if (!enabled)
        return;
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point first = Clock::now();
    // On the first call this equals `first`, and `now` is read just after, so both figures come
    // out near 0.0.
    static Clock::time_point previous = first;
    const Clock::time_point now = Clock::now();
    const auto since = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    std::fprintf(stderr, "launch %8.1f ms (+%6.1f) %s\n", since(first, now), since(previous, now), step);
    previous = now;
}

} // namespace corvella::LaunchTimes
