#pragma once

#include "CorvellaApp/Shell/SidebarSection.h"

#include <QObject>

#include <functional>
#include <string>

namespace corvella {

namespace host {
class Log;
class MainQueue;
} // namespace host

// The page the main window shows, and where a clicked notification's route leads. Main thread
// only. The selection is not stored: every launch starts on the Dock and windows page.
class AppNavigationState : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvella::SidebarSection sidebarSelection READ sidebarSelection WRITE setSidebarSelection
                   NOTIFY sidebarSelectionChanged)

public:
    static constexpr std::string_view systemRoute = "/system";
    static constexpr std::string_view cleanupRoute = "/cleanup";
    static constexpr std::string_view uninstallRoutePrefix = "/cleanup/uninstall/";

    // Shows what a removed application left behind on the cleanup page, given its bundle
    // identifier.
    using LeftoversHandler = std::function<void(const std::string& bundleIdentifier)>;

    // A route is followed on a later turn of `mainQueue`; one that cannot be is told to `log`.
    AppNavigationState(host::Log& log, host::MainQueue& mainQueue, QObject* parent = nullptr);

    SidebarSection sidebarSelection() const { return sidebarSelection_; }
    // Changes the page; assigning the page already shown tells nobody.
    void setSidebarSelection(SidebarSection section);

    // "/system" selects the system page, "/cleanup" the cleanup page, and "/cleanup/uninstall/"
    // followed by a bundle identifier the cleanup page with that application's leftovers (asked
    // for on a later turn of the main queue). Every other route is ignored.
    void handleNotificationRoute(const std::string& route);

    // Set by the cleanup model; until then an uninstall route only selects the cleanup page.
    void setLeftoversHandler(LeftoversHandler handler) { leftoversHandler_ = std::move(handler); }

signals:
    void sidebarSelectionChanged(corvella::SidebarSection section);

private:
    host::Log& log_;
    host::MainQueue& mainQueue_;
    SidebarSection sidebarSelection_ = SidebarSection::dockWindows;
    LeftoversHandler leftoversHandler_;
};

} // namespace corvella
