/*
 * Picks fixed English labels for a session length by exact match on the minutes, with one switch
 * for the long form and one for the short.
 */
#include "CorvellaCore/KeepAwake/KeepAwakeDurationText.h"

namespace corvella::KeepAwakeDurationText {

std::string title(std::int64_t minutes) {
    switch (minutes) {
    case 0:
        return "Until turned off";
    case 15:
        return "15 minutes";
    case 30:
        return "30 minutes";
    case 60:
        return "1 hour";
    case 120:
        return "2 hours";
    // 240 has no case of its own, so a newly offered length needs one in both switches.
    default:
        return "4 hours";
    }
}

std::string shortTitle(std::int64_t minutes) {
    switch (minutes) {
    case 0:
        return "\u221E";
    case 15:
        return "15 min";
    case 30:
        return "30 min";
    case 60:
        return "1 h";
    case 120:
        return "2 h";
    default:
        return "4 h";
    }
}

} // namespace corvella::KeepAwakeDurationText
