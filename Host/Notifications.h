#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// One button of a notification.
struct NotificationAction {
    std::string identifier;
    std::string title;
    // Choosing it brings the program to the front.
    bool foreground = true;
    bool operator==(const NotificationAction&) const = default;
};

// A kind of notification and the buttons every notification of that kind carries.
struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
    bool operator==(const NotificationCategory&) const = default;
};

// A notification to show at once.
struct NotificationRequest {
    std::string identifier;
    std::string title;
    std::string body;
    std::string categoryIdentifier;
    // Texts handed back with the user's response; the notification service never sees them.
    std::map<std::string, std::string> userInfo;
    bool operator==(const NotificationRequest&) const = default;
};

// What the user did with a notification.
struct NotificationResponse {
    std::string requestIdentifier;
    // `Notifications::defaultActionIdentifier` for a click on the notification itself, otherwise
    // the identifier of the chosen action.
    std::string actionIdentifier;
    std::map<std::string, std::string> userInfo;
    bool operator==(const NotificationResponse&) const = default;
};

// The desktop's user notifications: banners with buttons that the user may click.
// Main thread only; completions and responses are delivered on the main thread.
class Notifications {
public:
    static constexpr const char* defaultActionIdentifier = "default";

    using Completion = std::function<void(const std::optional<std::string>& error)>;
    using ResponseHandler = std::function<void(const NotificationResponse&)>;

    virtual ~Notifications() = default;

    // Who is told of the user's responses; replaces the earlier handler.
    virtual void setResponseHandler(ResponseHandler handler) = 0;
    // Replaces every registered category by these.
    virtual void setCategories(const std::vector<NotificationCategory>& categories) = 0;
    // Asks the user to allow alerts with sound; `completion` gets whether they are allowed.
    virtual void requestAuthorization(std::function<void(bool granted)> completion) = 0;
    // Shows a notification now. `completion` gets no error when the desktop took it, otherwise
    // why it did not (no notification service, for instance).
    virtual void add(const NotificationRequest& request, Completion completion) = 0;
};

} // namespace corvella::host
