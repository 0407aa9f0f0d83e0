#pragma once

#include <cstdint>
#include <string>

namespace corvella::KeepAwakeDurationText {

// The long label of a session length ("Until turned off", "15 minutes", ... "4 hours"). Lengths
// other than 0, 15, 30, 60 and 120 minutes get the 4-hour label. The texts are English keys;
// callers translate them.
std::string title(std::int64_t minutes);

// The short label of a session length ("∞", "15 min", ... "4 h"), by the same rule. (`short` is a
// keyword of the language, hence the longer name.)
std::string shortTitle(std::int64_t minutes);

} // namespace corvella::KeepAwakeDurationText
