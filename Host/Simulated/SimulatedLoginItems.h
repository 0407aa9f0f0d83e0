#pragma once

#include "Host/LoginItems.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// The login item and the launch context as the test sets them.
class SimulatedLoginItems final : public LoginItems {
public:
    Status status() override { return currentStatus; }
    Done<Failure> registerMainApp() override;
    Done<Failure> unregisterMainApp() override;
    Done<Failure> keepCurrent() override {
        ++keepCurrentCalls;
        return done;
    }
    void openLoginItemsSettings() override { ++settingsOpened; }
    std::optional<LaunchEvent> currentLaunchEvent() override { return launchEvent; }
    std::vector<LoginRecord> loginRecords() override { return records; }
    std::string userName() override { return user; }

    Status currentStatus = Status::notRegistered;
    // The status a successful registration leaves (requires approval, to script that).
    Status statusAfterRegistering = Status::enabled;
    // A message that registration and unregistration fail with.
    std::optional<std::string> registerError;
    std::optional<std::string> unregisterError;
    int registerCalls = 0;
    int unregisterCalls = 0;
    int keepCurrentCalls = 0;
    int settingsOpened = 0;

    std::optional<LaunchEvent> launchEvent;
    std::vector<LoginRecord> records;
    std::string user = "tester";
};

} // namespace corvella::host
