#pragma once

#include "CorvellaCore/Domain/AlertMessage.h"

#include <string>

namespace corvella {

// The title and body of one notification.
struct AlertText {
    std::string title;
    std::string body;
    bool operator==(const AlertText&) const = default;
};

// Gives the wording of a scheduler notification. A pure function: it never fails, touches no
// storage and may be called from any thread.
class AlertTextLocalizing {
public:
    virtual ~AlertTextLocalizing() = default;
    virtual AlertText text(const AlertMessage& message) const = 0;
};

} // namespace corvella
