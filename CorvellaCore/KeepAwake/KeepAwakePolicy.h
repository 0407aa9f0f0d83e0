#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/KeepAwake/BatteryLevel.h"
#include "CorvellaCore/KeepAwake/KeepAwakeReason.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSession.h"

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella::KeepAwakePolicy {

// The session lengths in minutes that every menu and picker offers; 0 lasts until turned off.
inline constexpr std::array<std::int64_t, 6> durations{0, 15, 30, 60, 120, 240};

// True exactly when there is a reading, the machine runs on its battery, the floor is above 0
// and the charge is at most the floor.
bool batteryIsLow(const std::optional<BatteryLevel>& battery, std::int64_t minimumPercent);

// True when the session's end is not later than `now`, or when the battery is low.
bool sessionShouldEnd(const KeepAwakeSession& session, Date now, const std::optional<BatteryLevel>& battery,
                      std::int64_t minimumPercent);

// Why the machine must be held awake now, if at all: never on a low battery; a running session;
// else the first application of `triggerApps`, in list order, that is running.
std::optional<KeepAwakeReason> reason(const std::optional<KeepAwakeSession>& session,
                                      const std::set<std::string>& runningApps,
                                      const std::vector<std::string>& triggerApps,
                                      const std::optional<BatteryLevel>& battery,
                                      std::int64_t minimumPercent);

} // namespace corvella::KeepAwakePolicy
