#pragma once

#include "CorvellaCore/Scheduler/NotificationSending.h"
#include "Host/Lifetime.h"
#include "Host/Notifications.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace corvella {

namespace host {
class Log;
class MainQueue;
} // namespace host

// Posts every user notification of the program, in one category with one "View Details" button,
// and turns a click on one into its route. Main thread only.
class NotificationManager final : public NotificationSending {
public:
    static constexpr const char* categoryIdentifier = "CORVELLA_ALERT";
    static constexpr const char* viewDetailsActionIdentifier = "VIEW_DETAILS";
    static constexpr const char* routeKey = "route";

    struct Dependencies {
        host::Notifications& notifications;
        // Where a notification the desktop refuses is told.
        host::Log& log;
        // A click is followed on a later turn of it.
        host::MainQueue& mainQueue;
        // Brings the main window forward.
        std::function<void()> showMainWindow;
    };

    // Registers the category (the button's title in the language in effect now) and becomes the
    // receiver of the user's responses. Each notification registers the category again when the
    // language has changed since.
    explicit NotificationManager(Dependencies dependencies);
    ~NotificationManager() override;
    NotificationManager(const NotificationManager&) = delete;
    NotificationManager& operator=(const NotificationManager&) = delete;

    // Shows a notification at once under a new upper-case UUID; a route travels with it. A
    // notification the desktop refuses is logged, never reported to the caller.
    void notify(const std::string& title, const std::string& body,
                const std::optional<std::string>& route) override;

    // Called with the route of a clicked notification; set by the launch sequence.
    std::function<void(const std::string& route)> onRouteSelected;

    // A click on the notification or its "View Details" button shows the main window and then,
    // on a later turn of the main queue, follows the route. Other actions do nothing.
    void didReceive(const host::NotificationResponse& response);

private:
    // Registers the one category with the button titled in the selected language, unless it
    // already is.
    void registerCategory();

    host::Notifications& center_;
    host::Log& log_;
    host::MainQueue& mainQueue_;
    std::string registeredActionTitle_;
    std::function<void()> showMainWindow_;
    // Ends first: responses and work on the main queue do nothing once the manager is gone.
    host::Lifetime lifetime_;
};

} // namespace corvella
