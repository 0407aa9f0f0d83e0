#pragma once

#include "Host/ObserverList.h"
#include "Host/Power.h"

#include <map>
#include <string>
#include <vector>

namespace corvella::host {

// Power management that the test scripts: it grants or refuses assertions, holds the power
// sources and the boot identity the test sets, and fires power-off and wake when told.
class SimulatedPower final : public Power {
public:
    struct Assertion {
        PowerAssertionID id = 0;
        PowerAssertionType type = PowerAssertionType::preventUserIdleSystemSleep;
        std::string name;
        bool operator==(const Assertion&) const = default;
    };

    std::optional<PowerAssertionID> createAssertion(PowerAssertionType type,
                                                    const std::string& name) override;
    void releaseAssertion(PowerAssertionID id) override;
    Refusal lastRefusal() const override { return refusal; }
    std::optional<std::vector<PowerSourceDescription>> powerSources() const override;
    Subscription observePowerSources(std::function<void()> changed) override;
    std::optional<std::int64_t> bootIdentity() const override;
    Subscription observePowerOff(std::function<void()> poweringOff) override;
    Subscription observeWake(std::function<void()> woke) override;
    Subscription observeLostAssertions(std::function<void(PowerAssertionID)> lost) override;

    // The assertions held now, oldest first.
    std::vector<Assertion> heldAssertions() const;
    // How many assertions were asked for (granted or refused) and how many were released.
    int createCount() const { return createCount_; }
    int releaseCount() const { return releaseCount_; }

    // A machine with one internal battery at `percent`, on battery or on its charger.
    void setInternalBattery(double percent, bool onBattery);
    void firePowerOff() const { powerOff_.notify(); }
    void fireWake() const { wake_.notify(); }
    // The system lets go of a held assertion after the fact, for the reason `refusal` gives, and
    // tells the observers.
    void loseAssertion(PowerAssertionID id);
    const ObserverList<>& wakeObservers() const { return wake_; }
    std::size_t powerSourceObserverCount() const { return powerSourceObservers_.size(); }

    // When true, every assertion asked for is refused, for the reason `refusal` gives.
    bool refusesAssertions = false;
    Refusal refusal{PowerRefusal::refused, "refused by the test"};
    std::optional<std::int64_t> boot = 1796900000;

private:
    // Replaces the power sources and tells the observers.
    void setPowerSources(std::optional<std::vector<PowerSourceDescription>> sources);

    std::map<PowerAssertionID, Assertion> held_;
    PowerAssertionID nextID_ = 1;
    int createCount_ = 0;
    int releaseCount_ = 0;
    std::optional<std::vector<PowerSourceDescription>> sources_ = std::vector<PowerSourceDescription>{};
    ObserverList<> powerSourceObservers_;
    ObserverList<> powerOff_;
    ObserverList<> wake_;
    ObserverList<PowerAssertionID> lost_;
};

} // namespace corvella::host
