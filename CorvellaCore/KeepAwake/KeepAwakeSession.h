#pragma once

#include "CorvellaCore/Domain/Date.h"

#include <cstdint>
#include <optional>

namespace corvella {

// A manual keep-awake session: it lasts until `endsAt`, or until it is turned off when there is
// no end.
struct KeepAwakeSession {
    std::optional<Date> endsAt;

    // A session of `minutes` from `start`; fewer than 1 minute gives a session without end.
    static KeepAwakeSession starting(std::int64_t minutes, Date start);

    // Seconds left at `now`, never below 0; absent for a session without end.
    std::optional<double> remaining(Date now) const;

    bool operator==(const KeepAwakeSession&) const = default;
};

} // namespace corvella
