#pragma once

#include <optional>
#include <string>

namespace corvella {

// Posts a user notification with a title, a body and an optional route that a click on it
// follows. Implementations swallow their own errors: posting never fails for the caller.
class NotificationSending {
public:
    virtual ~NotificationSending() = default;
    virtual void notify(const std::string& title, const std::string& body,
                        const std::optional<std::string>& route) = 0;
};

} // namespace corvella
