#include "Host/Linux/Files/LinuxLoginItems.h"
#include "Host/Linux/LinuxWorkspace.h"
#include "Host/Linux/X11/LinuxActiveWindow.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>
// After the X headers, which must come after Qt's.
#include "tests/support/WindowManagerStandIn.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace corvella;

namespace {

// A stand-in for the desktop's file manager on the session bus; it records what it was asked to show.
class FakeFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    std::vector<QStringList> shown;
    std::vector<QStringList> opened;

public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.push_back(uris); }
    void ShowFolders(const QStringList& uris, const QString&) { opened.push_back(uris); }
};

// The stand-in file manager served on `connection` while it lives. The binding's calls block, so
// it answers from a thread of its own.
class ServedFileManager {
public:
    explicit ServedFileManager(QDBusConnection connection) : connection_(std::move(connection)) {
        thread_.start();
        manager_.moveToThread(&thread_);
        served_ = connection_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager_,
                                             QDBusConnection::ExportAllSlots) &&
                  connection_.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    ~ServedFileManager() {
        connection_.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        thread_.quit();
        thread_.wait();
    }
    ServedFileManager(const ServedFileManager&) = delete;
    ServedFileManager& operator=(const ServedFileManager&) = delete;

    bool served() const { return served_; }
    const FakeFileManager& manager() const { return manager_; }

private:
    QDBusConnection connection_;
    QThread thread_;
    FakeFileManager manager_;
    bool served_ = false;
};

using test::waitFor;

std::string desktopFile(const std::string& name, const std::string& exec, const std::string& extra = {}) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra +
           "\n[Desktop Action new]\nName=Other\nExec=/bin/false\n";
}

// Starts `child` as the session launches the application of `file`: the shell names its own
// process in the environment and then becomes the sleeping program.
bool launchAsTheSession(QProcess& child, const std::filesystem::path& file) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), QString::fromStdString(file.string()));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE_PID=$$ exec sleep 60")});
    return child.waitForStarted(5000);
}

// An installed application whose Exec names no program here, so that only the processes launched
// of it below are tied to it; a workspace that never looks at the processes by the clock; and the
// launches ("+pid") and ends ("-pid") it tells of the processes this test launched. Only those
// count: the workspace sees every process the session launched on the machine, and another test
// may launch the same application at once.
struct LaunchedWaiters {
    static host::LinuxWorkspaceFiles filesOf(const test::TemporaryDirectory& folder) {
        host::LinuxWorkspaceFiles files;
        files.applicationDirectories = {folder.file("applications")};
        files.pollIntervalSeconds = 3600; // never looked at again by the clock
        return files;
    }
    bool mine(const host::RunningApplication& app) const {
        return app.bundleIdentifier == std::optional<std::string>("org.example.Waiter") &&
               children.contains(app.processIdentifier);
    }
    bool launch(QProcess& child) {
        if (!launchAsTheSession(child, file))
            return false;
        children.insert(child.processId());
        return true;
    }

    test::TemporaryDirectory folder;
    std::filesystem::path file = folder.write("applications/org.example.Waiter.desktop",
                                              desktopFile("Waiter", "corvella-test-no-such-program"));
    host::LinuxWorkspace workspace{filesOf(folder), [] { return std::nullopt; }};
    std::vector<std::string> events;
    std::set<std::int64_t> children;
    host::Subscription launches = workspace.observeLaunches([this](const host::RunningApplication& app) {
        if (mine(app))
            events.push_back("+" + std::to_string(app.processIdentifier));
    });
    host::Subscription terminations =
        workspace.observeTerminations([this](const host::RunningApplication& app) {
            if (mine(app))
                events.push_back("-" + std::to_string(app.processIdentifier));
        });
};

// A made-up /proc and applications folders: each process has a stat line, an environment, an
// executable link and a control group, and owns a window on the display unless it is told not to.
class FakeDesktop {
public:
    FakeDesktop() {
        std::filesystem::create_directories(folder.file("proc"));
        std::filesystem::create_directories(folder.file("bin"));
        for (const char* program : {"editor", "viewer", "python3", "daemon"}) {
            const auto path = folder.write(std::string("bin/") + program, "#!/bin/sh\n");
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        }
        folder.write("apps/org.example.Editor.desktop", desktopFile("Editor", "editor %F"));
        folder.write(
            "apps/vendor/viewer.desktop",
            desktopFile("Viewer", "env GDK_BACKEND=x11 \"" + folder.file("bin/viewer").string() + "\" %U"));
        folder.write("apps/tool-a.desktop", desktopFile("Tool A", "python3 /opt/a.py"));
        folder.write("apps/tool-b.desktop", desktopFile("Tool B", "python3 /opt/b.py"));
        folder.write("apps/gone.desktop", desktopFile("Gone", "daemon", "Hidden=true"));
        folder.write("other-apps/org.example.Editor.desktop", desktopFile("Shadowed Editor", "viewer"));
    }

    host::LinuxWorkspaceFiles files() const {
        host::LinuxWorkspaceFiles files;
        files.procDirectory = folder.file("proc");
        files.applicationDirectories = {folder.file("apps"), folder.file("other-apps")};
        files.searchPath = folder.file("bin").string();
        files.pollIntervalSeconds = 0.01;
        files.windowOwners = [this] { return windows; };
        return files;
    }

    void addProcess(int pid, int parent, const std::string& program,
                    const std::vector<std::string>& environment = {}, const std::string& startTime = "100",
                    bool withWindow = true) {
        if (withWindow)
            windows[pid].push_back({program, program});
        else
            windows.erase(pid);
        const std::string dir = "proc/" + std::to_string(pid);
        std::string stat = std::to_string(pid) + " (" + program + " (x)) S " + std::to_string(parent);
        for (int field = 5; field <= 21; ++field)
            stat += " 0";
        stat += " " + startTime + " 0 0\n";
        folder.write(dir + "/stat", stat);
        std::string environ;
        for (const std::string& entry : environment)
            environ += entry + '\0';
        folder.write(dir + "/environ", environ);
        std::filesystem::remove(folder.file(dir + "/exe"));
        std::filesystem::create_symlink(folder.file("bin/" + program), folder.file(dir + "/exe"));
        folder.write(dir + "/cgroup", "0::/user.slice/user-1000.slice/session-2.scope\n");
    }
    // A process with no window here, in the control group `unit` of the user's manager.
    void addWindowless(int pid, int parent, const std::string& program, const std::string& unit,
                       const std::vector<std::string>& environment = {}) {
        addProcess(pid, parent, program, environment, "100", false);
        folder.write("proc/" + std::to_string(pid) + "/cgroup",
                     "0::/user.slice/user-1000.slice/user@1000.service/app.slice/" + unit + "\n");
    }
    void removeProcess(int pid) { std::filesystem::remove_all(folder.file("proc/" + std::to_string(pid))); }
    // The arguments the process was started with, its program's name first.
    void setArguments(int pid, const std::vector<std::string>& arguments) {
        std::string cmdline;
        for (const std::string& argument : arguments)
            cmdline += argument + '\0';
        folder.write("proc/" + std::to_string(pid) + "/cmdline", cmdline);
    }

    test::TemporaryDirectory folder;
    std::map<std::int64_t, std::vector<host::LinuxWorkspaceFiles::WindowClass>> windows;
};

std::vector<std::string> identifiers(const std::vector<host::RunningApplication>& apps) {
    std::vector<std::string> ids;
    for (const auto& app : apps)
        ids.push_back(app.bundleIdentifier.value_or("?") + "@" + std::to_string(app.processIdentifier));
    return ids;
}

// A private X display that DISPLAY names while the test runs, with a stand-in for the window
// manager on it (keeping the active window or not); the test skips where Xvfb cannot start.
template <bool keepsActiveWindow>
class OnAPrivateDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!server.started())
            GTEST_SKIP() << "Xvfb is not installed or did not start";
        ASSERT_TRUE(manager.ok());
    }

    test::PrivateXDisplay server;
    test::WindowManagerStandIn manager{server.started() ? server.name() : test::unreachableDisplayName,
                                       keepsActiveWindow};
};
using LinuxWorkspaceOnX11Test = OnAPrivateDisplay<true>;
using LinuxWorkspaceOnX11WithoutActiveWindowTest = OnAPrivateDisplay<false>;

} // namespace

TEST(LinuxWorkspaceTest, TiesProcessesToDesktopFiles) {
    FakeDesktop desktop;
    const std::string launched = desktop.folder.file("apps/vendor/viewer.desktop").string();
    desktop.addProcess(10, 1, "editor");  // by its executable
    desktop.addProcess(11, 10, "editor"); // a helper of the same application
    desktop.addProcess(20, 1, "daemon",
                       {"GIO_LAUNCHED_DESKTOP_FILE=" + launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=20"});
    desktop.addProcess(21, 20, "daemon",
                       {"GIO_LAUNCHED_DESKTOP_FILE=" + launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=20"});
    desktop.addProcess(30, 1, "python3"); // two applications run this program: unknown
    desktop.addProcess(40, 1, "daemon");  // only a hidden entry runs it: unknown
    desktop.addProcess(50, 1, "daemon", {"FLATPAK_ID=org.example.Flat"});
    desktop.addProcess(60, 1, "viewer",
                       {"GIO_LAUNCHED_DESKTOP_FILE=/tmp/elsewhere.desktop",
                        "GIO_LAUNCHED_DESKTOP_FILE_PID=99"}); // inherited: by executable
    std::optional<std::int64_t> focused;
    host::LinuxWorkspace workspace(desktop.files(), [&] { return focused; });

    const auto running = workspace.runningApplications();
    EXPECT_EQ(identifiers(running), (std::vector<std::string>{"org.example.Editor@10", "vendor-viewer@20",
                                                              "org.example.Flat@50", "vendor-viewer@60"}));
    ASSERT_FALSE(running.empty());
    EXPECT_EQ(running[0].localizedName, "Editor") << "the first folder's file of an id wins";
    EXPECT_EQ(running[1].localizedName, "Viewer");

    // A helper process answers for its application; an unknown process for none.
    EXPECT_EQ(workspace.application(11), running[0]);
    // A child that only inherited the launch variables is not tied to the launched file.
    EXPECT_FALSE(workspace.application(21));
    EXPECT_FALSE(workspace.application(30));
    EXPECT_FALSE(workspace.application(12345));
    // The front application is that of the focused window's process, where the desktop can tell.
    EXPECT_FALSE(workspace.frontmostApplication());
    focused = 11;
    EXPECT_EQ(workspace.frontmostApplication(), running[0]);
    focused = 30;
    EXPECT_FALSE(workspace.frontmostApplication());
}

TEST(LinuxWorkspaceTest, OnlyProcessesWithAWindowHereOrStartedByTheSessionAreApplications) {
    FakeDesktop desktop;
    desktop.folder.write("apps/logo.desktop", desktopFile("Logo", "logo-program", "StartupWMClass=XLogo"));
    const std::string launched = desktop.folder.file("apps/vendor/viewer.desktop").string();
    const std::string launchedHere = "GIO_LAUNCHED_DESKTOP_FILE=" + launched;
    // Started by the session: its unit, with the launcher's name or without, as a scope or a service.
    desktop.addWindowless(10, 1, "daemon", "app-gnome-tool\\x2da-4242.scope");
    desktop.addWindowless(11, 10, "python3",
                          "app-gnome-tool\\x2da-4242.scope"); // the same application's child
    desktop.addWindowless(12, 1, "daemon", "app-vendor\\x2dviewer@0f3a.service");
    desktop.addWindowless(13, 1, "daemon", "app-flatpak-org.example.Editor-77.scope");
    desktop.addWindowless(20, 1, "daemon", "session.slice",
                          {launchedHere, "GIO_LAUNCHED_DESKTOP_FILE_PID=20"});
    // Not this session's: programs that have a desktop file but no window here, a unit of no
    // installed entry, a service of the manager, a child that only inherited the launch variables.
    desktop.addWindowless(30, 1, "editor", "session.slice");
    desktop.addWindowless(31, 1, "viewer", "app.slice");
    desktop.addWindowless(32, 1, "daemon", "app-gnome-org.example.Unknown-5.scope");
    desktop.addWindowless(33, 1, "daemon", "dbus.service");
    desktop.addWindowless(34, 1, "daemon", "app.scope");
    desktop.addWindowless(35, 1, "daemon", "session.slice",
                          {launchedHere, "GIO_LAUNCHED_DESKTOP_FILE_PID=99"});
    desktop.addWindowless(36, 1, "daemon", "session.slice", {"FLATPAK_ID=org.example.Flat"});
    // A window here: tied by the program, or by the window's class (StartupWMClass first, then a
    // desktop id named by the class or the instance); a window of no entry is no application.
    desktop.addProcess(40, 1, "editor");
    desktop.addProcess(50, 1, "daemon", {}, "100", false);
    desktop.windows[50] = {{"xlogo", "XLogo"}};
    desktop.addProcess(51, 1, "daemon", {}, "100", false);
    desktop.windows[51] = {{"TOOL-B", "Unrelated"}};
    desktop.addProcess(52, 1, "daemon", {}, "100", false);
    desktop.windows[52] = {{"something", "Else"}};
    host::LinuxWorkspace workspace(desktop.files(), [] { return std::optional<std::int64_t>(); });

    EXPECT_EQ(
        identifiers(workspace.runningApplications()),
        (std::vector<std::string>{"tool-a@10", "vendor-viewer@12", "org.example.Editor@13",
                                  "vendor-viewer@20", "org.example.Editor@40", "logo@50", "tool-b@51"}));
    EXPECT_EQ(workspace.application(11)->processIdentifier, 10);
    for (const std::int64_t other : {30, 31, 32, 33, 34, 35, 36, 52})
        EXPECT_FALSE(workspace.application(other)) << other;

    // The same program gains its tile when it opens a window here, and loses it with the window.
    desktop.windows[30] = {{"editor", "Editor"}};
    EXPECT_EQ(workspace.application(30)->bundleIdentifier, "org.example.Editor");
    desktop.windows.erase(30);
    EXPECT_FALSE(workspace.application(30));
}

// How the keys of a desktop file are read decides which application a window is: its own group
// only, the plain key (not a translation's), blanks around "=", comments and DOS line ends.
TEST(LinuxWorkspaceTest, ReadsTheKeysOfTheEntrysOwnGroupAsDesktopFilesWriteThem) {
    struct Case {
        const char* what;
        std::string text;
        // The name of the application the window is, if any; whether it is offered as installed.
        std::optional<std::string> running;
        bool offered;
    };
    const std::string head = "[Desktop Entry]\nType=Application\nExec=no-such-program\n";
    const Case cases[] = {
        {"plain", head + "Name=Probe\nStartupWMClass=ProbeClass\n", "Probe", true},
        {"blanks around =", "[Desktop Entry]\nType = Application\nName = Probe\nStartupWMClass =  ProbeClass\n",
         "Probe", true},
        {"DOS line ends", "[Desktop Entry]\r\nType=Application\r\nName=Probe\r\nStartupWMClass=ProbeClass\r\n",
         "Probe", true},
        {"comments and blank lines",
         "# StartupWMClass=Other\n\n[Desktop Entry]\n# Name=Wrong\nType=Application\n\nName=Probe\n"
         "StartupWMClass=ProbeClass\n",
         "Probe", true},
        {"translated names", head + "Name[vi]=Thăm dò\nName=Probe\nName[de]=Sonde\nStartupWMClass=ProbeClass\n",
         "Probe", true},
        {"a key given twice: the last", head + "Name=First\nName=Probe\nStartupWMClass=ProbeClass\n", "Probe", true},
        {"an escaped blank", head + "Name=Probe\\sTool\nStartupWMClass=ProbeClass\n", "Probe Tool", true},
        {"hidden", head + "Name=Probe\nStartupWMClass=ProbeClass\nHidden=true\n", std::nullopt, false},
        {"not hidden", head + "Name=Probe\nStartupWMClass=ProbeClass\nHidden=false\n", "Probe", true},
        {"not offered", head + "Name=Probe\nStartupWMClass=ProbeClass\nNoDisplay=true\n", "Probe", false},
        {"a link", "[Desktop Entry]\nType=Link\nName=Probe\nStartupWMClass=ProbeClass\n", std::nullopt, false},
        {"keys of other groups",
         "[Other]\nStartupWMClass=ProbeClass\n[Desktop Entry]\nType=Application\nName=Probe\n"
         "[Desktop Action new]\nName=Wrong\nStartupWMClass=ProbeClass\n",
         std::nullopt, true},
        {"no entry group", "[Desktop Action new]\nType=Application\nName=Probe\nStartupWMClass=ProbeClass\n",
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesktop desktop;
        desktop.folder.write("apps/probe.desktop", c.text);
        desktop.addProcess(50, 1, "daemon", {}, "100", false);
        desktop.windows[50] = {{"probe-window", "ProbeClass"}};
        host::LinuxWorkspace workspace(desktop.files(), [] { return std::optional<std::int64_t>(); });

        const auto app = workspace.application(50);
        EXPECT_EQ(app ? std::optional(app->localizedName) : std::nullopt, c.running);
        const auto installed = workspace.installedApplications();
        const bool offered = std::any_of(installed.begin(), installed.end(), [](const auto& each) {
            return each.identifier == "probe";
        });
        EXPECT_EQ(offered, c.offered);
    }
}

// A desktop session starts its own daemons from autostart entries the way a launcher starts an
// application (GIO_LAUNCHED_DESKTOP_FILE naming the daemon itself, or a unit of the user's manager),
// and other sessions of the same user launch applications of their own: none of these is an
// application the user started here.
TEST(LinuxWorkspaceTest, OnlyEntriesTheLaunchersOfferCountAsStartedFromALauncherOfThisSession) {
    FakeDesktop desktop;
    const std::string autostart =
        desktop.folder.write("autostart/org.example.SettingsDaemon.Power.desktop",
                             desktopFile("Power management", "daemon", "X-GNOME-Autostart-Phase=Initialization"))
            .string();
    desktop.folder.write("apps/org.example.SettingsDaemon.Power.desktop",
                         desktopFile("Power", "daemon", "NoDisplay=true"));
    desktop.folder.write("apps/kde-only.desktop", desktopFile("KDE only", "daemon", "OnlyShowIn=KDE;"));
    desktop.folder.write("apps/not-here.desktop", desktopFile("Not here", "daemon", "NotShowIn=XFCE;GNOME;"));
    desktop.folder.write("apps/here-too.desktop", desktopFile("Here too", "daemon", "OnlyShowIn=KDE;GNOME;"));
    const auto launchedFrom = [&](const std::string& file, int pid) {
        return std::vector<std::string>{"GIO_LAUNCHED_DESKTOP_FILE=" + file,
                                        "GIO_LAUNCHED_DESKTOP_FILE_PID=" + std::to_string(pid)};
    };
    const auto appFile = [&](const std::string& name) { return desktop.folder.file("apps/" + name).string(); };
    const auto with = [](std::vector<std::string> environment, const std::string& more) {
        environment.push_back(more);
        return environment;
    };
    struct Case {
        int pid;
        std::vector<std::string> environment;
        std::string unit;
        const char* expected; // the application, or nullptr for none
    };
    const std::string viewer = "vendor/viewer.desktop";
    const Case cases[] = {
        // The session's daemons, by their autostart entry or an entry launchers do not offer.
        {10, launchedFrom(autostart, 10), "session.slice", nullptr},
        {11, launchedFrom(appFile("org.example.SettingsDaemon.Power.desktop"), 11), "session.slice", nullptr},
        {12, {}, "app-gnome-org.example.SettingsDaemon.Power-12.scope", nullptr},
        {13, {}, "app-tool\\x2da@autostart.service", nullptr},
        {14, launchedFrom(appFile("kde-only.desktop"), 14), "session.slice", nullptr},
        {15, launchedFrom(appFile("not-here.desktop"), 15), "session.slice", nullptr},
        {16, launchedFrom(appFile("here-too.desktop"), 16), "session.slice", "here-too"},
        // Launched by another session of the same user, or by this one.
        {20, with(launchedFrom(appFile(viewer), 20), "DISPLAY=:7"), "session.slice", nullptr},
        {21, with(launchedFrom(appFile(viewer), 21), "WAYLAND_DISPLAY=wayland-1"), "session.slice", nullptr},
        {22, {"DISPLAY=:7"}, "app-gnome-tool\\x2da-22.scope", nullptr},
        {23, with(with(launchedFrom(appFile(viewer), 23), "DISPLAY=:5.0"), "WAYLAND_DISPLAY=wayland-0"),
         "session.slice", "vendor-viewer"},
        {24, {"DISPLAY=unix:5"}, "app-gnome-tool\\x2da-24.scope", "tool-a"},
        {25, launchedFrom(appFile(viewer), 25), "session.slice", "vendor-viewer"},
    };
    for (const Case& test : cases)
        desktop.addWindowless(test.pid, 1, "daemon", test.unit, test.environment);
    host::LinuxWorkspaceFiles files = desktop.files();
    files.display = ":5";
    files.waylandDisplay = "wayland-0";
    files.currentDesktop = "ubuntu:GNOME";
    host::LinuxWorkspace workspace(files, [] { return std::optional<std::int64_t>(); });

    std::vector<std::string> expected;
    for (const Case& test : cases) {
        const auto app = workspace.application(test.pid);
        EXPECT_EQ(app ? app->bundleIdentifier : std::nullopt,
                  test.expected ? std::optional<std::string>(test.expected) : std::nullopt)
            << test.pid;
        if (test.expected)
            expected.push_back(std::string(test.expected) + "@" + std::to_string(test.pid));
    }
    EXPECT_EQ(identifiers(workspace.runningApplications()), expected);
}

// Two entries run the same program with other arguments ("pad %U" and "pad --preferences"): the
// process is the entry whose fixed arguments it was given, the most of them first; a window whose
// class is the last part of one reverse-DNS id is that entry's.
TEST(LinuxWorkspaceTest, AProgramOfSeveralEntriesIsTheEntryOfItsArguments) {
    FakeDesktop desktop;
    for (const char* program : {"pad", "other"}) {
        const auto path = desktop.folder.write(std::string("bin/") + program, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    desktop.folder.write("apps/org.example.pad.desktop", desktopFile("Pad", "pad %U"));
    desktop.folder.write("apps/org.example.pad-settings.desktop",
                         desktopFile("Pad Settings", "pad --preferences", "NotShowIn=GNOME;"));
    desktop.folder.write("apps/org.example.pad-twin.desktop",
                         desktopFile("Pad Twin", "pad --preferences", "NoDisplay=true"));
    desktop.folder.write("apps/org.example.Notes.desktop", desktopFile("Notes", "notes-program"));
    desktop.folder.write("apps/org.one.Viewer.desktop", desktopFile("One viewer", "viewer-one"));
    desktop.folder.write("apps/org.two.Viewer.desktop", desktopFile("Two viewer", "viewer-two"));
    struct Case {
        int pid;
        const char* program;
        std::vector<std::string> arguments;
        host::LinuxWorkspaceFiles::WindowClass window;
        const char* expected;
    };
    const Case cases[] = {
        {10, "pad", {"pad"}, {"pad", "Pad"}, "org.example.pad"},
        {11, "pad", {"/usr/bin/pad", "notes.txt"}, {"pad", "Pad"}, "org.example.pad"},
        {12, "pad", {"pad", "--preferences"}, {"pad", "Pad"}, "org.example.pad-settings"},
        {13, "python3", {"python3", "/opt/b.py"}, {"b.py", "B"}, "tool-b"},
        {14, "python3", {"python3", "/opt/c.py"}, {"c.py", "C"}, nullptr},
        // By the window's class when the program tells nothing.
        {20, "other", {"other"}, {"notes", "Notes"}, "org.example.Notes"},
        {21, "other", {"other"}, {"viewer", "Viewer"}, nullptr},
    };
    for (const Case& test : cases) {
        desktop.addProcess(test.pid, 1, test.program);
        desktop.setArguments(test.pid, test.arguments);
        desktop.windows[test.pid] = {test.window};
    }
    host::LinuxWorkspaceFiles files = desktop.files();
    files.currentDesktop = "XFCE";
    host::LinuxWorkspace workspace(files, [] { return std::optional<std::int64_t>(); });
    for (const Case& test : cases) {
        const auto app = workspace.application(test.pid);
        EXPECT_EQ(app ? app->bundleIdentifier : std::nullopt,
                  test.expected ? std::optional<std::string>(test.expected) : std::nullopt)
            << test.pid;
    }
}

TEST(LinuxWorkspaceTest, TheFrontApplicationFollowsTheProcessBehindTheFocusedWindow) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    desktop.addProcess(11, 10, "editor");
    desktop.addProcess(12, 11, "editor");
    desktop.addProcess(20, 1, "viewer");
    std::optional<std::int64_t> focused = 12;
    host::LinuxWorkspace workspace(desktop.files(), [&] { return focused; });

    // Asked before the whole list was ever read: a helper's helper answers for its application.
    EXPECT_EQ(identifiers({*workspace.frontmostApplication()}),
              std::vector<std::string>{"org.example.Editor@10"});
    focused = 20;
    EXPECT_EQ(identifiers({*workspace.frontmostApplication()}), std::vector<std::string>{"vendor-viewer@20"});

    // The focused window's process ends: no answer; its identifier used again by another program.
    desktop.removeProcess(20);
    EXPECT_FALSE(workspace.frontmostApplication());
    desktop.addProcess(20, 1, "editor", {}, "300");
    EXPECT_EQ(identifiers({*workspace.frontmostApplication()}),
              std::vector<std::string>{"org.example.Editor@20"});
    // The same process again with a new start time is looked at anew, not taken from before.
    desktop.addProcess(20, 1, "viewer", {}, "400");
    EXPECT_EQ(identifiers({*workspace.frontmostApplication()}), std::vector<std::string>{"vendor-viewer@20"});

    // A process that replaces its program (a launcher script ending in exec) keeps its identifier
    // and start time, and is looked at anew, in a lookup and in the whole list alike.
    const auto lists = [&](const std::string& id) {
        const auto listed = identifiers(workspace.runningApplications());
        return std::find(listed.begin(), listed.end(), id) != listed.end();
    };
    desktop.addProcess(30, 1, "daemon", {}, "500");
    desktop.addProcess(31, 1, "daemon", {}, "600");
    focused = 30;
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_FALSE(lists("vendor-viewer@31"));
    desktop.addProcess(30, 1, "editor", {}, "500");
    desktop.addProcess(31, 1, "viewer", {}, "600");
    EXPECT_EQ(identifiers({*workspace.frontmostApplication()}),
              std::vector<std::string>{"org.example.Editor@30"});
    EXPECT_TRUE(lists("vendor-viewer@31"));
    desktop.removeProcess(30);
    desktop.removeProcess(31);

    // A helper whose application ended answers for itself only while its parent has another
    // identifier.
    desktop.removeProcess(10);
    focused = 12;
    EXPECT_EQ(identifiers({*workspace.frontmostApplication()}),
              std::vector<std::string>{"org.example.Editor@11"});

    // The answers agree with the whole list.
    for (const auto& app : workspace.runningApplications())
        EXPECT_EQ(workspace.application(app.processIdentifier), app);
}

TEST(LinuxWorkspaceTest, NoticesLaunchesAndTerminations) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    host::LinuxWorkspace workspace(desktop.files());
    std::vector<std::string> events;
    host::Subscription launches = workspace.observeLaunches(
        [&](const host::RunningApplication& app) { events.push_back("+" + *app.bundleIdentifier); });
    host::Subscription terminations = workspace.observeTerminations(
        [&](const host::RunningApplication& app) { events.push_back("-" + *app.bundleIdentifier); });

    desktop.addProcess(20, 1, "viewer");
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));
    desktop.removeProcess(10);
    EXPECT_TRUE(waitFor([&] { return events.size() == 2; }));
    // A process identifier used again by another application: one ended, another started.
    desktop.addProcess(20, 1, "editor", {}, "200");
    EXPECT_TRUE(waitFor([&] { return events.size() == 4; }));
    EXPECT_EQ(events, (std::vector<std::string>{"+vendor-viewer", "-org.example.Editor", "-vendor-viewer",
                                                "+org.example.Editor"}));

    launches.reset();
    terminations.reset();
    desktop.removeProcess(20);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(events.size(), 4u);
}

namespace {

// Holds work until released, then runs what is handed over at once, as a launch does until its
// first window is up.
struct HeldWork {
    std::vector<std::function<void()>> work;
    bool released = false;
    host::Workspace::Deferral deferral() {
        return [this](std::function<void()> step) {
            if (released)
                step();
            else
                work.push_back(std::move(step));
        };
    }
    void release() {
        released = true;
        for (auto& step : std::exchange(work, {}))
            step();
    }
};

void letTheLoopRun() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

} // namespace

TEST(LinuxWorkspaceTest, ADeferredFirstLookTellsNothingUntilItRunsAndNothingAlreadyRunningAsLaunched) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    host::LinuxWorkspace workspace(desktop.files());
    HeldWork held;
    workspace.deferFirstLook(held.deferral());
    std::vector<std::string> events;
    host::Subscription launches = workspace.observeLaunches(
        [&](const host::RunningApplication& app) { events.push_back("+" + *app.bundleIdentifier); });
    host::Subscription terminations = workspace.observeTerminations(
        [&](const host::RunningApplication& app) { events.push_back("-" + *app.bundleIdentifier); });
    // One look for both observers, handed over.
    EXPECT_EQ(held.work.size(), 1u);

    // Started and ended while the look waits: the look finds the state they left.
    desktop.addProcess(20, 1, "viewer");
    desktop.addProcess(30, 1, "editor", {}, "300");
    desktop.removeProcess(10);
    letTheLoopRun();
    EXPECT_TRUE(events.empty());

    held.release();
    letTheLoopRun();
    EXPECT_TRUE(events.empty()) << "an application running at the first look is no launch";
    EXPECT_EQ(identifiers(workspace.runningApplications()),
              (std::vector<std::string>{"vendor-viewer@20", "org.example.Editor@30"}));

    // From the look on, changes are told.
    desktop.addProcess(40, 1, "viewer");
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));
    desktop.removeProcess(30);
    EXPECT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string>{"+vendor-viewer", "-org.example.Editor"}));
}

TEST(LinuxWorkspaceTest, ObservingThatEndsBeforeTheDeferredLookLeavesNothingFollowing) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    host::LinuxWorkspace workspace(desktop.files());
    HeldWork held;
    workspace.deferFirstLook(held.deferral());
    std::vector<std::string> events;
    auto record = [&](const host::RunningApplication& app) { events.push_back(*app.bundleIdentifier); };

    workspace.observeLaunches(record).reset();
    // Observed again before the look: still one look.
    host::Subscription again = workspace.observeLaunches(record);
    EXPECT_EQ(held.work.size(), 1u);
    again.reset();
    held.release();
    desktop.addProcess(20, 1, "viewer");
    letTheLoopRun();
    EXPECT_TRUE(events.empty());

    // Once released, the look of a new observer is taken at once.
    host::Subscription later = workspace.observeLaunches(record);
    desktop.addProcess(30, 1, "editor", {}, "300");
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events, (std::vector<std::string>{"org.example.Editor"}));
}

TEST(LinuxWorkspaceTest, ListsTheInstalledApplicationsOfTheXdgFolders) {
    test::TemporaryDirectory folder;
    folder.write("home/applications/org.example.Editor.desktop",
                 desktopFile("My Editor", "editor", "Icon=accessories-text-editor"));
    folder.write("home/applications/gone.desktop", desktopFile("Gone", "gone", "Hidden=true"));
    folder.write("system/applications/org.example.Editor.desktop", desktopFile("System Editor", "editor"));
    folder.write("system/applications/gone.desktop", desktopFile("Gone", "gone"));
    folder.write("system/applications/vendor/viewer.desktop",
                 desktopFile("Viewer", "viewer", "Icon=/opt/viewer/viewer.png"));
    folder.write("system/applications/org.example.Link.desktop",
                 "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    folder.write("system/applications/README", "not a desktop file");
    folder.write("more/applications/helper.desktop", desktopFile("Helper", "helper", "NoDisplay=true"));
    folder.write("more/applications/org.example.Paint.desktop", desktopFile("Paint", "paint"));
    // A relative folder in the list is no XDG data folder; its application is not installed.
    folder.write("applications/relative.desktop", desktopFile("Relative", "relative"));
    // Written an hour ago, so a file added below changes the folder's time even on a coarse clock.
    std::filesystem::last_write_time(folder.file("home/applications"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));

    test::ScopedEnvironment dataHome("XDG_DATA_HOME", folder.file("home").string());
    test::ScopedEnvironment dataDirs("XDG_DATA_DIRS",
                                     folder.file("system").string() + ":.:" + folder.file("more").string());
    const std::filesystem::path current = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    host::LinuxWorkspace workspace({}, [] { return std::nullopt; });
    const std::vector<host::InstalledApplication> installed = workspace.installedApplications();
    std::filesystem::current_path(current);

    // The user's file wins over the system's, a hidden one hides the id further down, a file in a
    // subfolder gets its folder in front, links and NoDisplay applications are not offered.
    EXPECT_EQ(installed, (std::vector<host::InstalledApplication>{
                             {"org.example.Editor", "My Editor", "accessories-text-editor"},
                             {"org.example.Paint", "Paint", ""},
                             {"vendor-viewer", "Viewer", "/opt/viewer/viewer.png"},
                         }));
    EXPECT_EQ(workspace.installedApplication("helper"), (host::InstalledApplication{"helper", "Helper", ""}));
    EXPECT_EQ(workspace.installedApplication("gone"), std::nullopt);
    EXPECT_EQ(workspace.installedApplication("org.example.Link"), std::nullopt);
    EXPECT_EQ(workspace.installedApplication("relative"), std::nullopt);

    // An application installed later is found at the next question.
    folder.write("home/applications/org.example.New.desktop", desktopFile("New", "new"));
    EXPECT_EQ(workspace.installedApplication("org.example.New"),
              (host::InstalledApplication{"org.example.New", "New", ""}));
}

TEST(LinuxWorkspaceTest, FindsARealLaunchedApplicationOnThisMachine) {
    test::TemporaryDirectory folder;
    const auto file =
        folder.write("applications/org.example.Sleeper.desktop", desktopFile("Sleeper", "sleep 60"));
    host::LinuxWorkspaceFiles files;
    files.applicationDirectories = {folder.file("applications")};

    QProcess child;
    ASSERT_TRUE(launchAsTheSession(child, file));
    const auto pid = static_cast<std::int64_t>(child.processId());
    // Once the shell has become the program (the launcher itself is looked at again until then).
    const auto exe = "/proc/" + std::to_string(pid) + "/exe";
    QElapsedTimer started;
    started.start();
    std::error_code error;
    while (std::filesystem::read_symlink(exe, error).filename() != "sleep" && started.elapsed() < 10000)
        QThread::msleep(5);

    host::LinuxWorkspace workspace(files);
    std::optional<host::RunningApplication> found;
    EXPECT_TRUE(waitFor([&] {
        found = workspace.application(pid);
        return found.has_value();
    }));
    EXPECT_EQ(found, (host::RunningApplication{pid, "org.example.Sleeper", "Sleeper"}));
    const auto running = workspace.runningApplications();
    EXPECT_NE(std::find(running.begin(), running.end(), *found), running.end());

    child.kill();
    child.waitForFinished(5000);
    EXPECT_FALSE(workspace.application(pid));
}

TEST_F(LinuxWorkspaceOnX11Test, ReportsTheApplicationOfEachNewlyActiveX11Window) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    desktop.addProcess(11, 10, "editor"); // a helper of the editor
    desktop.addProcess(20, 1, "viewer");
    desktop.addProcess(30, 1, "python3"); // no application
    const Window editor = manager.window(10);
    const Window editorHelper = manager.window(11);
    const Window viewer = manager.window(20);
    const Window unknown = manager.window(30);
    const Window nameless = manager.window(std::nullopt);

    host::LinuxWorkspace workspace(desktop.files(), [] { return std::nullopt; });
    std::vector<std::string> activated;
    host::Subscription subscription = workspace.observeActivations(
        [&](const host::RunningApplication& app) { activated.push_back(identifiers({app}).front()); });
    EXPECT_TRUE(workspace.tellsActivations());

    manager.activate(editor);
    EXPECT_TRUE(waitFor([&] { return activated.size() == 1; }));
    manager.activate(editorHelper); // the same application: not again
    manager.activate(unknown);
    manager.activate(nameless);
    manager.activate(viewer);
    EXPECT_TRUE(waitFor([&] { return activated.size() == 2; }));
    manager.activate(editorHelper);
    EXPECT_TRUE(waitFor([&] { return activated.size() == 3; }));
    EXPECT_EQ(activated, (std::vector<std::string>{"org.example.Editor@10", "vendor-viewer@20",
                                                   "org.example.Editor@10"}));

    subscription.reset();
    manager.activate(viewer);
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(activated.size(), 3u);
}

TEST_F(LinuxWorkspaceOnX11Test, AWindowThatNamesNoProcessIsItsClientsAndItsClassNamesTheApplication) {
    test::TemporaryDirectory folder;
    folder.write("applications/org.example.Logo.desktop",
                 desktopFile("Logo", "/nonexistent/logo", "StartupWMClass=XLogoTest"));
    host::LinuxWorkspaceFiles files;
    files.applicationDirectories = {folder.file("applications")};
    host::LinuxWorkspace workspace(files);
    const auto self = static_cast<std::int64_t>(::getpid());
    const host::RunningApplication logo{self, "org.example.Logo", "Logo"};

    // This process runs no application's program and was not started by a session: nothing, until
    // it owns a window here. The window, as xlogo's, names no process: the X server tells whose
    // client made it, and its class which application it is.
    const Window window = manager.window(std::nullopt, true);
    const char names[] = "xlogo-test\0XLogoTest";
    XChangeProperty(manager.display(), window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(names), sizeof names);
    XSync(manager.display(), False);
    EXPECT_FALSE(workspace.application(self));
    manager.manage({window});
    EXPECT_EQ(workspace.application(self), logo);
    const auto running = workspace.runningApplications();
    EXPECT_NE(std::find(running.begin(), running.end(), logo), running.end());

    // The focused window's process is told the same way.
    host::LinuxActiveWindow active;
    manager.activate(window);
    EXPECT_EQ(active.process(), self);
}

// A desktop's own shell draws its background and its panels as windows of the window manager's list
// (Plasma's shell matches its own installed entry): those are the desktop, not an application.
TEST_F(LinuxWorkspaceOnX11Test, ThePanelsAndTheDesktopBackgroundAreNoApplications) {
    test::TemporaryDirectory folder;
    folder.write("applications/org.example.Shell.desktop",
                 desktopFile("Shell", "/nonexistent/shell", "StartupWMClass=ShellTest\nNoDisplay=true"));
    host::LinuxWorkspaceFiles files;
    files.applicationDirectories = {folder.file("applications")};
    host::LinuxWorkspace workspace(files);
    const auto self = static_cast<std::int64_t>(::getpid());

    Display* display = manager.display();
    const char names[] = "shell-test\0ShellTest";
    const Atom typeAtom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    std::vector<Window> windows;
    for (const char* type : {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK"}) {
        const Window window = manager.window(std::nullopt, true);
        XChangeProperty(display, window, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(names), sizeof names);
        const Atom kind = XInternAtom(display, type, False);
        XChangeProperty(display, window, typeAtom, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&kind), 1);
        windows.push_back(window);
    }
    XSync(display, False);
    manager.manage(windows);
    EXPECT_FALSE(workspace.application(self));
    const auto running = workspace.runningApplications();
    EXPECT_TRUE(std::none_of(running.begin(), running.end(), [](const host::RunningApplication& app) {
        return app.bundleIdentifier == std::optional<std::string>("org.example.Shell");
    }));

    // A normal window of the same program is an application's.
    const Window dialog = manager.window(std::nullopt, true);
    XChangeProperty(display, dialog, XA_WM_CLASS, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(names), sizeof names);
    XSync(display, False);
    windows.push_back(dialog);
    manager.manage(windows);
    EXPECT_EQ(workspace.application(self), (host::RunningApplication{self, "org.example.Shell", "Shell"}));
}

// A real X client that names its process on its window (xterm, as any toolkit's window does), of a
// program two installed entries run with other arguments: it is the entry its arguments name, from
// the moment the window manager lists its window.
TEST_F(LinuxWorkspaceOnX11Test, ARealWindowOfAProgramOfTwoEntriesIsTheEntryOfItsArguments) {
    if (QStandardPaths::findExecutable(QStringLiteral("xterm")).isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    manager.manage({});
    test::TemporaryDirectory folder;
    folder.write("applications/org.example.Term.desktop", desktopFile("Term", "xterm %U"));
    folder.write("applications/org.example.Term-login.desktop", desktopFile("Login Term", "xterm -ls"));
    host::LinuxWorkspaceFiles files;
    files.applicationDirectories = {folder.file("applications")};
    host::LinuxWorkspace workspace(files);

    QProcess term;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(server.name()));
    term.setProcessEnvironment(environment);
    term.start(QStringLiteral("xterm"), {QStringLiteral("-e"), QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(term.waitForStarted(5000));
    const auto pid = static_cast<std::int64_t>(term.processId());
    // Its own top-level window, found by the process it names.
    Display* display = manager.display();
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const auto termWindow = [&]() -> std::optional<Window> {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return std::nullopt;
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                                   &after, &data) == Success &&
                data && items == 1 && format == 32 && *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid))
                found = children[i];
            if (data)
                XFree(data);
        }
        if (children)
            XFree(children);
        return found;
    };
    std::optional<Window> window;
    ASSERT_TRUE(waitFor([&] { return (window = termWindow()).has_value(); })) << "xterm showed no window";
    EXPECT_FALSE(workspace.application(pid)) << "not listed by the window manager yet";

    manager.manage({*window});
    const host::RunningApplication expected{pid, "org.example.Term", "Term"};
    EXPECT_EQ(workspace.application(pid), expected);
    const auto running = workspace.runningApplications();
    EXPECT_NE(std::find(running.begin(), running.end(), expected), running.end());
    term.kill();
    term.waitForFinished(5000);
}

TEST_F(LinuxWorkspaceOnX11Test, TheFrontApplicationFollowsTheFocusNotificationsAndTheInstalledApplications) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    desktop.addProcess(20, 1, "viewer");
    desktop.addProcess(30, 1, "daemon"); // no application runs it yet
    const Window editor = manager.window(10);
    const Window viewer = manager.window(20);
    const Window daemon = manager.window(30);
    manager.activate(editor);

    // The focused window's process, as the window manager tells it.
    host::LinuxWorkspace workspace(desktop.files());
    const auto front = [&] {
        const auto app = workspace.frontmostApplication();
        return app ? identifiers({*app}).front() : std::string("none");
    };
    EXPECT_EQ(front(), "org.example.Editor@10");
    manager.activate(viewer);
    EXPECT_TRUE(waitFor([&] { return front() == "vendor-viewer@20"; })) << front();
    manager.activate(daemon);
    EXPECT_TRUE(waitFor([&] { return front() == "none"; })) << front();

    // An application installed while its process runs, in a folder made afterwards, ties the
    // focused process to it; an edit of its file in place is seen too.
    desktop.folder.write("apps/later/daemon.desktop", desktopFile("Daemon", "daemon"));
    EXPECT_TRUE(waitFor([&] { return front() == "later-daemon@30"; })) << front();
    desktop.folder.write("apps/later/daemon.desktop", desktopFile("Renamed Daemon", "daemon"));
    EXPECT_TRUE(waitFor([&] {
        const auto app = workspace.frontmostApplication();
        return app && app->localizedName == "Renamed Daemon";
    }));
    std::filesystem::remove(desktop.folder.file("apps/later/daemon.desktop"));
    EXPECT_TRUE(waitFor([&] { return front() == "none"; })) << front();
    EXPECT_EQ(workspace.installedApplication("later-daemon"), std::nullopt);
}

TEST_F(LinuxWorkspaceOnX11Test, FollowsLaunchesThroughTheWindowListAndEndsThroughTheProcesses) {
    manager.manage({});

    LaunchedWaiters waiters;
    host::LinuxWorkspace& workspace = waiters.workspace;
    std::vector<std::string>& events = waiters.events;
    QProcess first;
    QProcess second;
    ASSERT_TRUE(waiters.launch(first));
    ASSERT_TRUE(waiters.launch(second));
    const std::string firstPid = std::to_string(first.processId());
    const std::string secondPid = std::to_string(second.processId());
    // Wait until both became the sleeping program, so the look below sees what they are.
    ASSERT_TRUE(waitFor([&] {
        return workspace.application(first.processId()) && workspace.application(second.processId());
    }));

    // The first opens a window: the window manager's list changes and the processes are looked at.
    const Window window = manager.window(static_cast<long>(first.processId()));
    manager.manage({window});
    EXPECT_TRUE(waitFor([&] { return events.size() == 2; }));
    std::sort(events.begin(), events.end());
    std::vector<std::string> expected{"+" + firstPid, "+" + secondPid};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(events, expected);

    // One ends without any change of windows: its end is told all the same.
    events.clear();
    second.kill();
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events, std::vector<std::string>{"-" + secondPid});

    // Meanwhile the running applications are the list kept from those events: a process that
    // starts without a change of windows is not looked for until the next change.
    const auto listed = [&](const QProcess& child) {
        const std::vector<host::RunningApplication> running = workspace.runningApplications();
        return std::ranges::any_of(running, [&](const host::RunningApplication& app) {
            return app.processIdentifier == child.processId();
        });
    };
    EXPECT_TRUE(listed(first));
    EXPECT_FALSE(listed(second));
    QProcess third;
    ASSERT_TRUE(waiters.launch(third));
    ASSERT_TRUE(waitFor([&] { return workspace.application(third.processId()).has_value(); }));
    EXPECT_FALSE(listed(third));
    manager.manage({window, manager.window(static_cast<long>(third.processId()))});
    EXPECT_TRUE(waitFor([&] { return listed(third); }));
    events.clear();
    third.kill();
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));
    third.waitForFinished(5000);
    manager.manage({window});

    // Once nobody observes, nothing is followed.
    waiters.launches.reset();
    waiters.terminations.reset();
    first.kill();
    manager.manage({});
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(events.size(), 1u);
    first.waitForFinished(5000);
    second.waitForFinished(5000);
}

// Without a window manager's list of its windows, nothing is walked by the clock: a top-level
// window mapping tells when to look (and finds what the session started), pidfds tell of ends.
TEST_F(LinuxWorkspaceOnX11Test, WithoutAWindowManagersListTheTopLevelWindowsTellWhenToLook) {
    // The stand-in only makes windows here: no list of managed windows is ever published.

    LaunchedWaiters waiters;
    host::LinuxWorkspace& workspace = waiters.workspace;
    const std::vector<std::string>& events = waiters.events;

    QProcess child;
    ASSERT_TRUE(waiters.launch(child));
    const std::string pid = std::to_string(child.processId());
    ASSERT_TRUE(waitFor([&] { return workspace.application(child.processId()).has_value(); }));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(events.empty()) << "looked without any change of windows";

    manager.window(std::nullopt, /*mapped=*/true);
    EXPECT_TRUE(waitFor([&] { return events.size() == 1; }));
    EXPECT_EQ(events, std::vector<std::string>{"+" + pid});

    child.kill();
    EXPECT_TRUE(waitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), "-" + pid);
    child.waitForFinished(5000);
}

// Without the window manager's word that it keeps the focused window, no window ever reads as
// focused: every application would look unused, so activations are not said to be told.
TEST_F(LinuxWorkspaceOnX11WithoutActiveWindowTest, ActivationsAreToldOnlyWhereTheWindowManagerKeepsTheActiveWindow) {
    FakeDesktop desktop;
    host::LinuxWorkspace workspace(desktop.files(), [] { return std::nullopt; });
    host::Subscription subscription = workspace.observeActivations([](const host::RunningApplication&) {});
    EXPECT_FALSE(workspace.tellsActivations());
    std::vector<bool> told;
    host::Subscription changes =
        workspace.observeTellsActivations([&] { told.push_back(workspace.tellsActivations()); });
    ASSERT_TRUE(changes.isActive());

    // A window manager that starts keeping it later is heard, and its observers are told.
    manager.advertise({"_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW"});
    EXPECT_TRUE(waitFor([&] { return workspace.tellsActivations(); }));
    EXPECT_TRUE(waitFor([&] { return told == std::vector<bool>{true}; }));
    manager.advertise({"_NET_CLIENT_LIST", "_NET_ACTIVE_WINDOW", "_NET_WM_STATE"});
    manager.advertise({});
    EXPECT_TRUE(waitFor([&] { return !workspace.tellsActivations(); }));
    EXPECT_TRUE(waitFor([&] { return told == std::vector<bool>{true, false}; })) << "told of changes only";
}

// A watcher that needs every application coming to the front need not look at the front on a
// timer where the front is read only from the active window: each change of it is heard, whether
// the window manager says it keeps it or not (then it stays none). A front read some other way
// (given here) is not heard, so it must be looked at.
TEST_F(LinuxWorkspaceOnX11WithoutActiveWindowTest, EveryFrontChangeIsToldWhereTheFrontIsTheWatchedActiveWindow) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    const Window editor = manager.window(10);

    host::LinuxWorkspace given(desktop.files(), [] { return std::optional<std::int64_t>(10); });
    host::Subscription givenActivations = given.observeActivations([](const host::RunningApplication&) {});
    EXPECT_FALSE(given.tellsEveryFrontChange());

    host::LinuxWorkspace workspace(desktop.files());
    std::vector<std::string> activated;
    host::Subscription activations = workspace.observeActivations(
        [&](const host::RunningApplication& app) { activated.push_back(identifiers({app}).front()); });
    EXPECT_FALSE(workspace.tellsActivations());
    EXPECT_TRUE(workspace.tellsEveryFrontChange());
    // A window manager that sets the active window without saying so is heard all the same.
    manager.activate(editor);
    EXPECT_TRUE(waitFor([&] { return activated == std::vector<std::string>{"org.example.Editor@10"}; }));
}

TEST(LinuxWorkspaceTest, WithoutX11NoActivationIsReported) {
    FakeDesktop desktop;
    desktop.addProcess(10, 1, "editor");
    using Name = std::optional<std::string>;
    for (const auto& [displayName, waylandName] : std::vector<std::pair<Name, Name>>{
             {std::nullopt, std::nullopt}, {test::unreachableDisplayName, "wayland-0"}}) {
        SCOPED_TRACE(displayName ? "an unreachable display under Wayland" : "no display");
        test::ScopedEnvironment display("DISPLAY", displayName);
        test::ScopedEnvironment wayland("WAYLAND_DISPLAY", waylandName);
        host::LinuxWorkspace workspace(desktop.files(), [] { return std::int64_t{10}; });
        int calls = 0;
        host::Subscription subscription =
            workspace.observeActivations([&](const host::RunningApplication&) { ++calls; });
        EXPECT_FALSE(workspace.tellsActivations());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(calls, 0);
    }
}

TEST(LinuxActiveWindowTest, WithoutAnX11DisplayThereIsNoAnswer) {
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string savedWayland = wayland ? wayland : "";
    auto restore = [&] {
        if (display)
            setenv("DISPLAY", saved.c_str(), 1);
        else
            unsetenv("DISPLAY");
        if (wayland)
            setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
        else
            unsetenv("WAYLAND_DISPLAY");
    };

    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    host::LinuxActiveWindow withoutDisplay;
    EXPECT_FALSE(withoutDisplay.process());
    EXPECT_FALSE(withoutDisplay.process());

    // A display that is not there.
    setenv("DISPLAY", test::unreachableDisplayName, 1);
    host::LinuxActiveWindow unreachable;
    EXPECT_FALSE(unreachable.process());

    // A Wayland session: X11 cannot see its windows, so it is not asked.
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    host::LinuxActiveWindow onWayland;
    EXPECT_FALSE(onWayland.process());
    restore();
}

TEST(LinuxWorkspaceTest, RevealsAFileThroughTheFileManagerElseOpensItsFolder) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-reveal-client"));
    QDBusConnection service =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-reveal-fm"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(service.isConnected());
    {
        std::vector<std::string> openedFolders;
        host::LinuxWorkspace workspace(
            {}, [] { return std::optional<std::int64_t>(); }, client,
            [&](const std::string& folder) {
                openedFolders.push_back(folder);
                return true;
            });
        // No file manager on the bus: the folder is opened instead.
        EXPECT_TRUE(workspace.revealInFileManager("/home/u/Data/corvella db.sqlite"));
        EXPECT_EQ(openedFolders, std::vector<std::string>{"file:///home/u/Data"});

        ServedFileManager served(service);
        ASSERT_TRUE(served.served());
        const FakeFileManager& fileManager = served.manager();

        EXPECT_TRUE(workspace.revealInFileManager("/home/u/Data/corvella db.sqlite"));
        ASSERT_EQ(fileManager.shown.size(), 1u);
        EXPECT_EQ(fileManager.shown[0],
                  QStringList{QStringLiteral("file:///home/u/Data/corvella%20db.sqlite")});
        EXPECT_EQ(openedFolders.size(), 1u); // the file manager selected it; no folder opened
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-reveal-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-reveal-fm"));
}

TEST(LinuxWorkspaceTest, OpensTheAutostartFolderAsTheLoginItemsAndKeepsTheBytesOfEveryName) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    test::TemporaryDirectory folder;
    const std::filesystem::path autostart = folder.path() / "config dir/autostart";
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-open-client"));
    QDBusConnection service =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-open-fm"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(service.isConnected());
    {
        std::vector<std::string> openedFolders;
        host::LinuxWorkspace workspace(
            {}, [] { return std::optional<std::int64_t>(); }, client,
            [&](const std::string& url) {
                openedFolders.push_back(url);
                return true;
            });
        host::LinuxLoginItems loginItems(autostart, "/usr/bin/corvella", {}, [&](const std::string& path) {
            return workspace.openFolder(path).ok();
        });
        const std::string autostartUrl =
            "file://" + QByteArray::fromStdString(autostart.string()).toPercentEncoding("/").toStdString();

        // No file manager on the bus: the desktop's handler for folders opens it, made first.
        loginItems.openLoginItemsSettings();
        EXPECT_TRUE(std::filesystem::is_directory(autostart));
        EXPECT_EQ(openedFolders, std::vector<std::string>{autostartUrl});

        ServedFileManager served(service);
        ASSERT_TRUE(served.served());
        const FakeFileManager& fileManager = served.manager();

        loginItems.openLoginItemsSettings();
        EXPECT_EQ(fileManager.opened,
                  std::vector<QStringList>{QStringList{QString::fromStdString(autostartUrl)}});
        EXPECT_NE(autostartUrl.find("config%20dir/autostart"), std::string::npos);

        // A name that is not UTF-8 reaches the file manager with its own bytes.
        EXPECT_TRUE(workspace.revealInFileManager("/home/u/caf\xe9 \xff.bin"));
        EXPECT_EQ(fileManager.shown,
                  std::vector<QStringList>{QStringList{QStringLiteral("file:///home/u/caf%E9%20%FF.bin")}});
        EXPECT_EQ(openedFolders.size(), 1u);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-open-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-open-fm"));
}

TEST(LinuxWorkspaceTest, WithoutASessionBusTheFolderIsOpenedAndAFailureIsReported) {
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/corvella-test-bus"), QStringLiteral("corvella-reveal-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "the folder opens" : "the folder does not open");
        std::vector<std::string> openedFolders;
        host::LinuxWorkspace workspace(
            {}, [] { return std::optional<std::int64_t>(); }, noBus,
            [&](const std::string& folder) {
                openedFolders.push_back(folder);
                return opens;
            });
        EXPECT_EQ(workspace.revealInFileManager("/var/lib/x/corvella.db").ok(), opens);
        EXPECT_EQ(openedFolders, std::vector<std::string>{"file:///var/lib/x"});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-reveal-no-bus"));
}

#include "LinuxWorkspaceTests.moc"
