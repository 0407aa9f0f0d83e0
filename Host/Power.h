#pragma once

#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::host {

// The two kinds of power assertion the program holds: keep the system awake and let the display
// sleep, or keep the display on as well.
enum class PowerAssertionType { preventUserIdleSystemSleep, preventUserIdleDisplaySleep };

// The system's name of an assertion type ("PreventUserIdleSystemSleep", "PreventUserIdleDisplaySleep").
std::string_view toString(PowerAssertionType type);

using PowerAssertionID = std::uint32_t;

// Why the last assertion asked for holds nothing.
enum class PowerRefusal {
    // No service that could hold the machine awake answered at all.
    nothingAnswers,
    // A service answered, but refused, or said yes and then held nothing.
    refused,
};

// One power source as the system describes it. Fields the system does not report are absent.
struct PowerSourceDescription {
    static constexpr std::string_view internalBatteryType = "InternalBattery";
    static constexpr std::string_view batteryPowerState = "Battery Power";
    static constexpr std::string_view acPowerState = "AC Power";

    // "InternalBattery" for the machine's own battery; other kinds (a UPS, a peripheral's battery)
    // carry other names.
    std::optional<std::string> type;
    std::optional<std::int64_t> currentCapacity;
    std::optional<std::int64_t> maxCapacity;
    // "Battery Power" while the machine draws on this source, "AC Power" otherwise.
    std::optional<std::string> powerSourceState;
    std::string name;

    bool operator==(const PowerSourceDescription&) const = default;
};

// Power management: assertions that keep the machine awake, the power sources, the identity of
// the current boot, and the notices of power-off and wake. Main thread only; every observer is
// called on the main thread.
class Power {
public:
    virtual ~Power() = default;

    // Asks the system to hold the machine awake (level "on") under `name`. Absent when the system
    // refuses or has no way to do it; nothing is held then, and `lastRefusal` says why.
    virtual std::optional<PowerAssertionID> createAssertion(PowerAssertionType type,
                                                            const std::string& name) = 0;
    // Why the last `createAssertion` that answered absent held nothing, with the services' own
    // words for the log.
    struct Refusal {
        PowerRefusal kind = PowerRefusal::nothingAnswers;
        std::string detail;
        bool operator==(const Refusal&) const = default;
    };
    virtual Refusal lastRefusal() const = 0;
    // Lets go of an assertion made by `createAssertion`; an unknown identifier is ignored.
    virtual void releaseAssertion(PowerAssertionID id) = 0;
    // Calls `lost` with an assertion the system was found, after the fact, not to hold (a desktop that
    // says yes at once and takes the hold seconds later). It is released by then, and `lastRefusal`
    // says why. Nothing is ever called where every hold is known when it is made.
    virtual Subscription observeLostAssertions(std::function<void(PowerAssertionID)> lost) {
        (void)lost;
        return {};
    }

    // The power sources in the system's order; absent when the system gives no power-source
    // information at all.
    virtual std::optional<std::vector<PowerSourceDescription>> powerSources() const = 0;
    // Calls `changed` after any change of the power sources. Empty when changes cannot be noticed.
    virtual Subscription observePowerSources(std::function<void()> changed) = 0;

    // A number that is the same for the whole of one boot of the system and differs between
    // boots; absent when it cannot be read.
    virtual std::optional<std::int64_t> bootIdentity() const = 0;

    // Calls `poweringOff` before the system logs out, restarts or shuts down.
    virtual Subscription observePowerOff(std::function<void()> poweringOff) = 0;
    // Calls `woke` after the system has come back from sleep.
    virtual Subscription observeWake(std::function<void()> woke) = 0;
};

} // namespace corvella::host
