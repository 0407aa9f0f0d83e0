/*
 * Scripts a power system in memory: granted assertions sit in a map by id, and the power sources
 * and boot identity are whatever was last set. Each observe method adds a callback to its own list
 * and hands back the subscription. State is changed before the observers are told, so a callback
 * that reads back sees the new state.
 */
#include "Host/Simulated/SimulatedPower.h"

#include <cmath>

namespace corvella::host {

std::optional<PowerAssertionID> SimulatedPower::createAssertion(PowerAssertionType type,
                                                                const std::string& name) {
    // Counted before the refusal check, so refused requests are in createCount() too. A refusal
    // uses up no id: after one grant and one refusal, the next grant gets id 2.
    ++createCount_;
    if (refusesAssertions)
        return std::nullopt;
    const PowerAssertionID id = nextID_++;
    held_[id] = Assertion{id, type, name};
    return id;
}

void SimulatedPower::releaseAssertion(PowerAssertionID id) {
    // Only an id that is still held counts, so releasing twice, or releasing an assertion that was
    // already lost, leaves releaseCount() as it was.
    if (held_.erase(id) > 0)
        ++releaseCount_;
}

Subscription SimulatedPower::observeLostAssertions(std::function<void(PowerAssertionID)> lost) {
    return lost_.add(std::move(lost));
}

void SimulatedPower::loseAssertion(PowerAssertionID id) {
    // Losing an assertion is not a release: releaseCount_ stays put, and an id that is not held
    // tells nobody.
    if (held_.erase(id) == 0)
        return;
    lost_.notify(id);
}

std::optional<std::vector<PowerSourceDescription>> SimulatedPower::powerSources() const {
    return sources_;
}

Subscription SimulatedPower::observePowerSources(std::function<void()> changed) {
    return powerSourceObservers_.add(std::move(changed));
}

std::optional<std::int64_t> SimulatedPower::bootIdentity() const {
    return boot;
}

Subscription SimulatedPower::observePowerOff(std::function<void()> poweringOff) {
    return powerOff_.add(std::move(poweringOff));
}

Subscription SimulatedPower::observeWake(std::function<void()> woke) {
    return wake_.add(std::move(woke));
}

std::vector<SimulatedPower::Assertion> SimulatedPower::heldAssertions() const {
    std::vector<Assertion> result;
    // The map is sorted by id and ids only grow, which gives the oldest-first order.
    for (const auto& [id, assertion] : held_)
        result.push_back(assertion);
    return result;
}

void SimulatedPower::setPowerSources(std::optional<std::vector<PowerSourceDescription>> sources) {
    sources_ = std::move(sources);
    powerSourceObservers_.notify();
}

void SimulatedPower::setInternalBattery(double percent, bool onBattery) {
    PowerSourceDescription battery;
    battery.name = "InternalBattery-0";
    battery.type = std::string(PowerSourceDescription::internalBatteryType);
    // Hundredths of a percent against a maximum of 10000 keep two decimals: 57.25 becomes 5725.
    battery.currentCapacity = static_cast<std::int64_t>(std::llround(percent * 100));
    battery.maxCapacity = 10000;
    battery.powerSourceState = std::string(onBattery ? PowerSourceDescription::batteryPowerState
                                                     : PowerSourceDescription::acPowerState);
    setPowerSources(std::vector{battery});
}

} // namespace corvella::host
