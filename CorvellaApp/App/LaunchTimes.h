#pragma once

namespace corvella::LaunchTimes {

// Where a launch spends its time: with CORVELLA_LAUNCH_TIMES set in the environment, each step
// of the launch writes to standard error how many milliseconds after the first step it was
// reached, and how long since the step before. Without it, nothing is written.
void mark(const char* step);

} // namespace corvella::LaunchTimes
