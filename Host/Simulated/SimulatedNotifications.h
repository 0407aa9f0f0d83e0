#pragma once

#include "Host/Notifications.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvella::host {

// Notifications that a test reads and clicks. Every request is recorded; with `available` false
// the desktop refuses them. Completions run before `add` returns.
class SimulatedNotifications final : public Notifications {
public:
    void setResponseHandler(ResponseHandler handler) override;
    void setCategories(const std::vector<NotificationCategory>& categories) override;
    void requestAuthorization(std::function<void(bool granted)> completion) override;
    void add(const NotificationRequest& request, Completion completion) override;

    // Sends the user's response to the notification with `identifier` (by default the last one
    // shown). False when no such notification was shown or no handler is set.
    bool click(const std::string& identifier, const std::string& actionIdentifier = defaultActionIdentifier);
    bool clickLast(const std::string& actionIdentifier = defaultActionIdentifier);

    const std::vector<NotificationRequest>& requests() const { return requests_; }
    const std::vector<NotificationCategory>& categories() const { return categories_; }
    std::size_t authorizationRequestCount() const { return authorizationRequests_; }

    bool available = true;
    bool grantsAuthorization = true;

private:
    ResponseHandler handler_;
    std::vector<NotificationCategory> categories_;
    std::vector<NotificationRequest> requests_;
    std::size_t authorizationRequests_ = 0;
};

} // namespace corvella::host
