#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "Host/LoginItems.h"

#include <optional>

namespace corvella {

// The application as a login item: registering and unregistering it, and telling whether the current
// launch came from logging in (the launch then stays quietly in the menu bar).
class LoginItemManager {
public:
    // A launch this soon after the console login counts as a login launch.
    static constexpr double loginWindowSeconds = 120;
    // The user-accounting record type of a user's login session.
    static constexpr std::int32_t userProcessRecord = 7;

    explicit LoginItemManager(host::LoginItems& items) : items_(items) {}

    // True when the launch event says the login-item mechanism opened the application, or when the
    // user logged in at the console less than 120 seconds before `now` (or after it).
    bool wasOpenedAtLogin(Date now);
    // The time of the current user's first console login record, in whole seconds.
    std::optional<Date> consoleLoginDate();
    // Registers the application unless it is enabled or waiting for approval; true when the system
    // now needs the user's approval (its Login Items settings are then open). The system's
    // registration failure when it fails.
    Expected<bool, host::LoginItems::Failure> enable();
    // Unregisters the application unless it is not registered; the system's failure when it fails.
    Done<host::LoginItems::Failure> disable();

private:
    host::LoginItems& items_;
};

} // namespace corvella
