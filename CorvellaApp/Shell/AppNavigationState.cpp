/*
 * Holds which page is shown and turns a notification's route into a page change. Listeners hear of
 * a change through the signal; an uninstall route also passes the bundle identifier to a handler,
 * by way of the main queue.
 */
#include "CorvellaApp/Shell/AppNavigationState.h"

#include "Host/Host.h"

namespace corvella {

AppNavigationState::AppNavigationState(host::Log& log, host::MainQueue& mainQueue, QObject* parent)
    : QObject(parent), log_(log), mainQueue_(mainQueue) {}

void AppNavigationState::setSidebarSelection(SidebarSection section) {
    if (section == sidebarSelection_)
        return;
    // Stored before the signal, so a slot that reads the property sees the new page.
    sidebarSelection_ = section;
    emit sidebarSelectionChanged(section);
}

void AppNavigationState::handleNotificationRoute(const std::string& route) {
    if (route.starts_with(uninstallRoutePrefix)) {
        setSidebarSelection(SidebarSection::cleanup);
        const std::string bundleIdentifier = route.substr(uninstallRoutePrefix.size());
        LeftoversHandler handler = leftoversHandler_;
        if (!handler) {
            log_.info(host::LogCategory::app,
                      "no cleanup model to show the leftovers of " + bundleIdentifier);
            return;
        }
        // Captures a copy of the handler, so replacing it before the queue runs doesn't affect
        // this route.
        mainQueue_.post([handler, bundleIdentifier] { handler(bundleIdentifier); });
    } else if (route == systemRoute) {
        setSidebarSelection(SidebarSection::system);
    } else if (route == cleanupRoute) {
        setSidebarSelection(SidebarSection::cleanup);
    }
}

} // namespace corvella
