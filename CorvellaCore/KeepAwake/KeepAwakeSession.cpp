#include "CorvellaCore/KeepAwake/KeepAwakeSession.h"

#include <algorithm>

namespace corvella {

KeepAwakeSession KeepAwakeSession::starting(std::int64_t minutes, Date start) {
    if (minutes < 1)
        return KeepAwakeSession{};
    // In doubles, so that no number of minutes overflows.
    return KeepAwakeSession{start.addingSeconds(static_cast<double>(minutes) * 60.0)};
}

std::optional<double> KeepAwakeSession::remaining(Date now) const {
    if (!endsAt)
        return std::nullopt;
    return std::max(0.0, endsAt->secondsSince(now));
}

} // namespace corvella
