/*
 * Decides whether the machine is held awake and when a manual session is over. Both answers pass
 * through the same battery test, and nothing is stored here, so they depend on the arguments
 * alone.
 */
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"

namespace corvella::KeepAwakePolicy {

bool batteryIsLow(const std::optional<BatteryLevel>& battery, std::int64_t minimumPercent) {
    // With a floor of 20, a charge of 20.0 on battery is low and 20.4 is not; a floor of 0 turns
    // the test off.
    return battery && battery->onBattery && minimumPercent > 0 &&
           battery->percent <= static_cast<double>(minimumPercent);
}

bool sessionShouldEnd(const KeepAwakeSession& session, Date now, const std::optional<BatteryLevel>& battery,
                      std::int64_t minimumPercent) {
    if (session.endsAt && *session.endsAt <= now)
        return true;
    return batteryIsLow(battery, minimumPercent);
}

std::optional<KeepAwakeReason> reason(const std::optional<KeepAwakeSession>& session,
                                      const std::set<std::string>& runningApps,
                                      const std::vector<std::string>& triggerApps,
                                      const std::optional<BatteryLevel>& battery,
                                      std::int64_t minimumPercent) {
    // Tested first, so that a low battery overrules a session and a trigger application alike.
    if (batteryIsLow(battery, minimumPercent))
        return std::nullopt;
    if (session)
        return KeepAwakeReason::session();
    for (const std::string& app : triggerApps) {
        if (runningApps.contains(app))
            return KeepAwakeReason::app(app);
    }
    return std::nullopt;
}

} // namespace corvella::KeepAwakePolicy
