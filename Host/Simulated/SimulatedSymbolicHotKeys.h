#pragma once

#include "Host/ObserverList.h"
#include "Host/SymbolicHotKeys.h"

#include <filesystem>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace corvella::host {

// The system's symbolic shortcuts, every one enabled until turned off. With a state file the state
// outlives the process, as the system's own does, so a second process sees and changes it: each
// line of the file is "<hot key> <0 or 1>", or "fail <hot key> <status>" for a scripted refusal.
class SimulatedSymbolicHotKeys final : public SymbolicHotKeys {
public:
    SimulatedSymbolicHotKeys() = default;
    explicit SimulatedSymbolicHotKeys(std::filesystem::path stateFile) : stateFile_(std::move(stateFile)) {}

    bool canSetEnabled() const override { return setPresent; }
    std::int32_t setEnabled(std::int32_t hotKey, bool enabled) override;
    bool canReadEnabled() const override { return readPresent; }
    bool isEnabled(std::int32_t hotKey) override;
    // Tells each change made through this object, and each `changeElsewhere`, when `tellsChanges`
    // was set before subscribing (as the desktop's settings store does); else the state must be
    // looked at.
    Subscription observeChanges(std::function<void()> changed) override {
        return tellsChanges ? changes_.add(std::move(changed)) : Subscription();
    }
    // Turns `hotKey` on or off as another program would (not among the calls).
    void changeElsewhere(std::int32_t hotKey, bool enabled);

    // Makes turning `hotKey` on or off answer `status` (non-zero) without changing it.
    void failSetting(std::int32_t hotKey, std::int32_t status);
    // Every `setEnabled` call, in order (with a state file: every call of every process).
    std::vector<std::pair<std::int32_t, bool>> calls();

    bool setPresent = true;
    bool readPresent = true;
    bool tellsChanges = false;

private:
    struct State {
        std::map<std::int32_t, bool> enabled;
        std::map<std::int32_t, std::int32_t> failures;
        std::vector<std::pair<std::int32_t, bool>> calls;
    };
    State load();
    ObserverList<> changes_;
    void save(const State& state);

    std::optional<std::filesystem::path> stateFile_;
    State memory_;
};

} // namespace corvella::host
