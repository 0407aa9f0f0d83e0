#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// How this launch began, as the launching event tells.
struct LaunchEvent {
    // The event's identifier as four characters ("oapp" for opening the application).
    std::string eventId;
    // The launch reason's enumeration code, when the event carries one ("lgit" for a login item).
    std::optional<std::string> launchReason;
};

// One record of the user-accounting database, with its fixed-size fields as stored: `line` and `user`
// hold every byte of their fields and need not end in a zero byte.
struct LoginRecord {
    std::int32_t type = 0;
    std::string line;
    std::string user;
    std::int64_t seconds = 0;
    std::int64_t microseconds = 0;
};

// The application as a login item, and what tells a login launch apart.
class LoginItems {
public:
    enum class Status { notRegistered, enabled, requiresApproval, notFound };
    // Why the login item could not be changed; the failure's text is the system's message.
    enum class Failure {
        programUnknown, // the program's own executable cannot be found, so it cannot be named
        notChanged,     // the system could not store or remove the item
    };

    virtual ~LoginItems() = default;

    virtual Status status() = 0;
    // The failure carries the system's message when registration fails.
    virtual Done<Failure> registerMainApp() = 0;
    // The failure carries the system's message when unregistration fails.
    virtual Done<Failure> unregisterMainApp() = 0;
    // Points a registered login item at the program that runs now, when it names another (the
    // program was moved or reinstalled elsewhere); nothing when none is registered. The failure
    // carries the system's message when the item cannot be updated.
    virtual Done<Failure> keepCurrent() = 0;
    virtual void openLoginItemsSettings() = 0;

    // The event the application is handling at launch, if any.
    virtual std::optional<LaunchEvent> currentLaunchEvent() = 0;
    // The user-accounting records in the database's order; empty when it cannot be read.
    virtual std::vector<LoginRecord> loginRecords() = 0;
    // The current user's short name.
    virtual std::string userName() = 0;
};

} // namespace corvella::host
