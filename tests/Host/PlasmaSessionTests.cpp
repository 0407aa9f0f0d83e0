// The KDE Plasma sessions the KDE tests run in: each kind comes up on buses and displays of its
// own, with the desktop's services, takes input that reaches KDE applications, gives screenshots,
// and leaves nothing behind.
#include "Host/Linux/Files/KernelFile.h"
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PlasmaSession.h"
#include "tests/support/SessionLeftovers.h"
#include "tests/support/TemporaryDirectory.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QRegion>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace corvella::test {
namespace {

namespace fs = std::filesystem;
using Kind = PlasmaSession::Kind;

using PlasmaSessionTest = DesktopSessionTest<PlasmaSession>;

TEST_P(PlasmaSessionTest, DesktopServicesAnswerOnTheSessionsOwnBusesInAFreshHome) {
    EXPECT_NE(session_->sessionBusAddress().toStdString(), std::getenv("DBUS_SESSION_BUS_ADDRESS"));
    EXPECT_NE(session_->systemBusAddress().toStdString(), std::getenv("DBUS_SYSTEM_BUS_ADDRESS"));
    EXPECT_NE(session_->home(), fs::path(std::getenv("HOME")));
    EXPECT_TRUE(fs::is_directory(session_->home()));

    // The shell, its tray, KWin, and PowerDevil (which needs UPower on the stand-in system bus).
    const QString name = QStringLiteral("corvella-plasma-session-test");
    {
        QDBusConnection bus = QDBusConnection::connectToBus(session_->sessionBusAddress(), name);
        ASSERT_TRUE(bus.isConnected());
        for (const char* service : {"org.kde.plasmashell", "org.kde.StatusNotifierWatcher", "org.kde.KWin"})
            EXPECT_TRUE(bus.interface()->isServiceRegistered(QString::fromLatin1(service)).value())
                << service;
        EXPECT_TRUE(waitFor(
            [&] {
                return bus.interface()
                    ->isServiceRegistered(QStringLiteral("org.kde.Solid.PowerManagement"))
                    .value();
            },
            30000, 200))
            << "PowerDevil is not on the bus";
    }
    QDBusConnection::disconnectFromBus(name);

    std::map<std::string, std::string> environment;
    for (const auto& [variable, value] : session_->clientEnvironment())
        environment[variable] = value;
    EXPECT_EQ(environment["DBUS_SESSION_BUS_ADDRESS"], session_->sessionBusAddress().toStdString());
    EXPECT_EQ(environment["DBUS_SYSTEM_BUS_ADDRESS"], session_->systemBusAddress().toStdString());
    EXPECT_EQ(environment["HOME"], session_->home().string());
    EXPECT_EQ(environment["DISPLAY"], session_->xDisplay());
    EXPECT_EQ(environment["XDG_CURRENT_DESKTOP"], "KDE");
    EXPECT_EQ(environment["KDE_FULL_SESSION"], "true");
    EXPECT_EQ(environment["XDG_SESSION_TYPE"], GetParam() == Kind::x11 ? "x11" : "wayland");
    EXPECT_EQ(environment.count("QT_QPA_PLATFORM"), 0u);
    if (GetParam() == Kind::wayland)
        EXPECT_TRUE(fs::exists(fs::path(environment["XDG_RUNTIME_DIR"]) / session_->waylandDisplay()));
    else
        EXPECT_EQ(environment.count("WAYLAND_DISPLAY"), 0u);

    const auto home = session_->run("sh", {"-c", "printf %s \"$HOME\""});
    EXPECT_EQ(home.exitCode, 0);
    EXPECT_EQ(home.output, session_->home().string());
    EXPECT_EQ(session_->run("corvella-no-such-program", {}).exitCode, 127);
}

TEST_P(PlasmaSessionTest, KeysReachTheFocusedKdeApplicationAndClicksMoveTheFocus) {
    // Konsole runs a shell that writes the line typed into it to a file, and stays.
    const TemporaryDirectory folder;
    const fs::path typed = folder.file("typed");
    const auto konsole = session_->openApplication(
        "konsole",
        {"--separate", "-e", "sh", "-c",
         "read line && printf %s \"$line\" > " + typed.string() + " && exec sleep 600"},
        "konsole");
    ASSERT_TRUE(konsole) << "Konsole did not get the focus";
    EXPECT_TRUE(session_->hasFocus("konsole"));
    EXPECT_NE(session_->activeWindowClass().value_or("").find("konsole"), std::string::npos);
    for (const char* key : {"c", "o", "r", "v", "e", "l", "l", "a"})
        ASSERT_TRUE(session_->pressKeys({key}));
    ASSERT_TRUE(session_->pressKeys({"Shift_L", "x"}));
    ASSERT_TRUE(session_->pressKeys({"Return"}));
    EXPECT_TRUE(
        waitFor([&] { return host::KernelFile::read(typed).value_or("") == "corvellaX"; }, 10000, 100))
        << host::KernelFile::read(typed).value_or("(nothing)");

    // KWrite takes the focus when opened; a click on Konsole's window gives it back.
    const auto kwrite = session_->openApplication("kwrite", {}, "kwrite");
    ASSERT_TRUE(kwrite) << "KWrite did not get the focus";
    const auto konsoleWindow = session_->windowGeometry("konsole");
    const auto kwriteWindow = session_->windowGeometry("kwrite");
    ASSERT_TRUE(konsoleWindow && kwriteWindow);
    // A point of Konsole's window that KWrite's does not cover (they are placed side by side or
    // overlapping; the title bar's left end of the one further left or up is free).
    const QRegion free = QRegion(*konsoleWindow).subtracted(QRegion(*kwriteWindow));
    ASSERT_FALSE(free.isEmpty()) << "KWrite covers Konsole";
    const QRect spot = *free.begin();
    ASSERT_TRUE(session_->click(spot.center().x(), spot.center().y()));
    EXPECT_TRUE(waitFor([&] { return session_->hasFocus("konsole"); }, 10000, 200));
    EXPECT_FALSE(session_->hasFocus("kwrite"));

    // KWin lists both windows, Konsole's as the one with the focus; closing KWrite's ends it.
    int normal = 0, active = 0;
    for (const auto& window : session_->windows()) {
        const bool ours =
            window.resourceClass.ends_with("konsole") || window.resourceClass.ends_with("kwrite");
        normal += ours && window.normal ? 1 : 0;
        active += window.active ? 1 : 0;
        if (window.active) {
            EXPECT_TRUE(window.resourceClass.ends_with("konsole")) << window.resourceClass;
        }
    }
    EXPECT_EQ(normal, 2);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(session_->closeWindows("kwrite"), 1);
    EXPECT_TRUE(kwrite->waitForEnd(10));

    // Names that are no key, and points off the screen, are refused.
    EXPECT_FALSE(session_->pressKeys({"Shift_L", "corvella-no-such-key"}));
    EXPECT_FALSE(session_->click(-1, 10));
    EXPECT_FALSE(session_->click(10, session_->screenHeight()));
    EXPECT_FALSE(session_->click(10, 10, 4));
    EXPECT_FALSE(session_->openApplication("sh", {"-c", "exit 0"}, "corvella-no-such-window"));

    for (const auto& process : {kwrite, konsole}) {
        process->terminate();
        process->waitForExit();
    }
}

TEST_P(PlasmaSessionTest, ScreenshotShowsTheComposedScreen) {
    expectScreenshotShowsTheComposedScreen(*session_);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PlasmaSessionTest, ::testing::Values(Kind::x11, Kind::wayland), kindTestName);

TEST(PlasmaSessionEnd, AKilledTestProgramLeavesNoProcessOfItsSessionBehind) {
    expectNoLeftoversOfAKilledSession(
        "PlasmaSessionEnd.AKilledTestProgramLeavesNoProcessOfItsSessionBehind", [](std::string* whyNot) {
            PlasmaSession* session = PlasmaSession::shared(Kind::x11, whyNot);
            if (session)
                session->openApplication("kwrite", {}, "kwrite");
            return session ? std::optional<fs::path>(session->home()) : std::nullopt;
        });
}

} // namespace
} // namespace corvella::test
