// The running applications in real GNOME sessions: GNOME Shell as the X11 window manager, and GNOME
// Shell on Wayland with Xwayland. gnome-session starts its own daemons from the autostart entries
// the way a launcher starts an application; the running applications are the applications with
// windows here and those the user launched, never those daemons.
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/LinuxWorkspace.h"
#include "Host/Linux/X11/LinuxEwmhWindows.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"
#include "tests/support/ProcessFiles.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace corvella;

namespace {

using test::GnomeShellSession;
using test::waitFor;

// The processes of this user that carry an autostart entry as the one they were launched from:
// the session's own daemons.
std::set<std::int64_t> autostartedDaemons() {
    std::set<std::int64_t> daemons;
    for (const std::int32_t pid : test::runningProcesses()) {
        for (const std::string& entry : test::processEnvironment(pid)) {
            if (entry.starts_with("GIO_LAUNCHED_DESKTOP_FILE=") && entry.find("/autostart/") != std::string::npos)
                daemons.insert(pid);
        }
    }
    return daemons;
}

std::string describe(const std::vector<host::RunningApplication>& apps) {
    std::string text;
    for (const auto& app : apps)
        text += app.bundleIdentifier.value_or("?") + "@" + std::to_string(app.processIdentifier) + " ";
    return text;
}

// The workspace of a test that is a client of `session`: its displays (with Xwayland's authority on
// Wayland), its desktop and its application folders (the session's home first, then the system's).
struct SessionWorkspace {
    explicit SessionWorkspace(GnomeShellSession& session)
        : display("DISPLAY", session.xDisplay()),
          xAuthority("XAUTHORITY", session.xAuthority().empty() ? std::nullopt
                                                                : std::optional<std::string>(session.xAuthority())),
          wayland("WAYLAND_DISPLAY", session.waylandDisplay().empty()
                                         ? std::nullopt
                                         : std::optional<std::string>(session.waylandDisplay())),
          sessionType("XDG_SESSION_TYPE", session.kind() == GnomeShellSession::Kind::wayland ? "wayland" : "x11"),
          desktop("XDG_CURRENT_DESKTOP", "GNOME"),
          applications(session.home() / ".local/share/applications") {
        std::filesystem::create_directories(applications);
    }
    host::LinuxWorkspaceFiles files() const {
        host::LinuxWorkspaceFiles files;
        files.applicationDirectories = {applications, "/usr/local/share/applications", "/usr/share/applications"};
        return files;
    }
    void install(const std::string& id, const std::string& name, const std::string& exec) const {
        std::ofstream(applications / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=" << exec << "\n";
    }

    test::ScopedEnvironment display;
    test::ScopedEnvironment xAuthority;
    test::ScopedEnvironment wayland;
    test::ScopedEnvironment sessionType;
    test::ScopedEnvironment desktop;
    std::filesystem::path applications;
};

TEST(GnomeRunningApplicationsTest, OnX11TheRunningApplicationsAreThoseWithWindowsNotTheSessionsDaemons) {
    std::string whyNot;
    GnomeShellSession* session = GnomeShellSession::shared(GnomeShellSession::Kind::x11, &whyNot);
    if (!session)
        CORVELLA_END_WITHOUT_SESSION(whyNot);
    SessionWorkspace here(*session);
    // Two entries run xterm: the system's and this one, whose arguments the terminal is given.
    here.install("org.example.Term", "Term", "xterm -title corvella-gnome-term %U");
    host::LinuxWorkspace workspace(here.files());

    const auto term = session->launch("xterm", {"-title", "corvella-gnome-term"});
    ASSERT_TRUE(term);
    std::vector<host::RunningApplication> running;
    const auto listed = [&] {
        running = workspace.runningApplications();
        return std::ranges::any_of(running, [](const host::RunningApplication& app) {
            return app.bundleIdentifier == std::optional<std::string>("org.example.Term");
        });
    };
    ASSERT_TRUE(waitFor(listed, 30000)) << describe(running) << "\nsee " << session->logFile();

    // Every application listed owns a window GNOME Shell manages; none is one of the daemons the
    // session started from its autostart entries.
    host::LinuxEwmhWindows windows;
    const auto owners = windows.owners();
    ASSERT_TRUE(owners) << "GNOME Shell keeps no client list";
    std::set<std::int64_t> withWindows;
    for (const auto& owner : *owners)
        withWindows.insert(owner.pid);
    const std::set<std::int64_t> daemons = autostartedDaemons();
    for (const host::RunningApplication& app : running) {
        EXPECT_TRUE(withWindows.contains(app.processIdentifier)) << describe({app}) << "has no window here";
        EXPECT_FALSE(daemons.contains(app.processIdentifier)) << describe({app}) << "is an autostarted daemon";
    }
    std::cout << "the session runs " << daemons.size() << " autostarted daemons; listed: " << describe(running)
              << "\n";

    // GNOME Shell says it keeps the focused window, so activations are told (idle quitting works).
    host::Subscription activations = workspace.observeActivations([](const host::RunningApplication&) {});
    EXPECT_TRUE(waitFor([&] { return workspace.tellsActivations(); }, 30000));
}

TEST(GnomeRunningApplicationsTest, OnWaylandTheRunningApplicationsAreThoseTheUserLaunchedNotTheSessionsDaemons) {
    std::string whyNot;
    GnomeShellSession* session = GnomeShellSession::shared(GnomeShellSession::Kind::wayland, &whyNot);
    if (!session)
        CORVELLA_END_WITHOUT_SESSION(whyNot);
    SessionWorkspace here(*session);
    here.install("org.example.Waiter", "Waiter", "sleep 600");
    host::LinuxWorkspace workspace(here.files());

    // Launched as GNOME's launchers do, through GIO's desktop entries, which name the entry's file
    // and the process in the environment.
    const std::string file = (here.applications / "org.example.Waiter.desktop").string();
    const auto launcher = session->launch(
        "gjs", {"-c", "imports.gi.Gio.DesktopAppInfo.new_from_filename('" + file + "').launch([], null)"});
    ASSERT_TRUE(launcher);
    std::vector<host::RunningApplication> running;
    ASSERT_TRUE(waitFor(
        [&] {
            running = workspace.runningApplications();
            return std::ranges::any_of(running, [](const host::RunningApplication& app) {
                return app.bundleIdentifier == std::optional<std::string>("org.example.Waiter");
            });
        },
        30000))
        << describe(running) << "\nsee " << session->logFile();

    // No window of another application is seen under Wayland: the launched one is all there is.
    const std::set<std::int64_t> daemons = autostartedDaemons();
    for (const host::RunningApplication& app : running) {
        EXPECT_EQ(app.bundleIdentifier, std::optional<std::string>("org.example.Waiter")) << describe(running);
        EXPECT_FALSE(daemons.contains(app.processIdentifier)) << describe({app}) << "is an autostarted daemon";
    }
    std::cout << "the session runs " << daemons.size() << " autostarted daemons; listed: " << describe(running)
              << "\n";
    for (const host::RunningApplication& app : running)
        ::kill(static_cast<pid_t>(app.processIdentifier), SIGTERM);
}

// GNOME's launchers start a D-Bus-activatable application (Text Editor, Files, Terminal) over the
// session bus: it carries no launch variable and no unit of its own, and under Wayland its window
// cannot be seen. It runs while it owns its desktop id as its name on the session bus.
TEST(GnomeRunningApplicationsTest, OnWaylandADBusActivatedApplicationRunsWhileItOwnsItsName) {
    std::string whyNot;
    GnomeShellSession* session = GnomeShellSession::shared(GnomeShellSession::Kind::wayland, &whyNot);
    if (!session)
        CORVELLA_END_WITHOUT_SESSION(whyNot);
    SessionWorkspace here(*session);
    {
        std::ofstream(here.applications / "org.example.Activated.desktop")
            << "[Desktop Entry]\nType=Application\nName=Activated\nExec=gjs -c 0\nDBusActivatable=true\n";
    }
    QDBusConnection bus = QDBusConnection::connectToBus(session->sessionBusAddress(),
                                                        QStringLiteral("running-applications-activated"));
    ASSERT_TRUE(bus.isConnected());
    host::LinuxWorkspace workspace(here.files(), {}, bus);
    // Not started from a launcher: only the name it owns tells what it is.
    const auto application = session->launch(
        "gjs",
        {"-c", "imports.gi.Gio.bus_own_name(imports.gi.Gio.BusType.SESSION, 'org.example.Activated', 0, "
               "null, null, null); new imports.gi.GLib.MainLoop(null, false).run();"});
    ASSERT_TRUE(application);
    std::vector<host::RunningApplication> running;
    const auto listed = [&] {
        running = workspace.runningApplications();
        return std::ranges::any_of(running, [](const host::RunningApplication& app) {
            return app.bundleIdentifier == std::optional<std::string>("org.example.Activated");
        });
    };
    ASSERT_TRUE(waitFor(listed, 30000)) << describe(running) << "\nsee " << session->logFile();
    EXPECT_EQ(workspace.runningApplicationsReach(), host::RunningApplicationsReach::launchedOnly)
        << "under Wayland other applications' windows cannot be seen";

    // Once it gives its name up (it ends), it is no longer running.
    for (const host::RunningApplication& app : running)
        if (app.bundleIdentifier == std::optional<std::string>("org.example.Activated"))
            ::kill(static_cast<pid_t>(app.processIdentifier), SIGTERM);
    EXPECT_TRUE(waitFor([&] { return !listed(); }, 10000)) << describe(running);
    QDBusConnection::disconnectFromBus(bus.name());
}

// The same with an installed D-Bus-activatable application, started as GNOME's launchers start it:
// the session bus starts it (gnome-screenshot --gapplication-service) and it is asked to activate.
TEST(GnomeRunningApplicationsTest, OnWaylandARealDBusActivatedApplicationIsListed) {
    if (!std::filesystem::exists("/usr/share/applications/org.gnome.Screenshot.desktop") ||
        !std::filesystem::exists("/usr/bin/gapplication"))
        GTEST_SKIP() << "GNOME Screenshot (a D-Bus-activatable application) or gapplication is not installed";
    std::string whyNot;
    GnomeShellSession* session = GnomeShellSession::shared(GnomeShellSession::Kind::wayland, &whyNot);
    if (!session)
        CORVELLA_END_WITHOUT_SESSION(whyNot);
    SessionWorkspace here(*session);
    QDBusConnection bus = QDBusConnection::connectToBus(session->sessionBusAddress(),
                                                        QStringLiteral("running-applications-screenshot"));
    ASSERT_TRUE(bus.isConnected());
    host::LinuxWorkspace workspace(here.files(), {}, bus);
    ASSERT_EQ(session->run("gapplication", {"launch", "org.gnome.Screenshot"}).exitCode, 0)
        << "see " << session->logFile();
    std::vector<host::RunningApplication> running;
    const auto listed = [&] {
        running = workspace.runningApplications();
        return std::ranges::any_of(running, [](const host::RunningApplication& app) {
            return app.bundleIdentifier == std::optional<std::string>("org.gnome.Screenshot");
        });
    };
    EXPECT_TRUE(waitFor(listed, 30000)) << describe(running) << "\nsee " << session->logFile();
    for (const host::RunningApplication& app : running)
        if (app.bundleIdentifier == std::optional<std::string>("org.gnome.Screenshot"))
            ::kill(static_cast<pid_t>(app.processIdentifier), SIGTERM);
    QDBusConnection::disconnectFromBus(bus.name());
}

} // namespace
