// The menu-bar panel in real GNOME Shell sessions (X11 on Xvfb, and headless Wayland with
// Xwayland), opened by its shortcut as GNOME's custom shortcut runs it (`corvella --hot-key
// togglePanel`): under Wayland, where the pointer cannot be read over the desktop's own windows,
// it opens at the top right under the top bar, not in the middle of the screen, or under the place
// the status item's activation named; and a click on the empty desktop closes it, in both sessions.
// Skipped where GNOME Shell cannot start.
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"

#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using corvella::test::GnomeShellSession;

namespace {

const std::string program = CORVELLA_TEST_PROGRAM;
constexpr int panelWidth = 360;
constexpr int panelHeight = 500;

// Where the X display shows a window of the panel's size, on the screen; none while it shows none.
std::optional<QRect> panelPlace(GnomeShellSession& session) {
    const QString tree = QString::fromStdString(session.run("xwininfo", {"-root", "-tree"}).output);
    static const QRegularExpression line(
        QStringLiteral("\\(\"corvella\" \"Corvella\"\\)\\s+%1x%2[+-]\\d+[+-]\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)")
            .arg(panelWidth)
            .arg(panelHeight));
    const QRegularExpressionMatch match = line.match(tree);
    if (!match.hasMatch() || !session.showsXWindow("corvella", panelWidth, panelHeight))
        return std::nullopt;
    return QRect(match.captured(1).toInt(), match.captured(2).toInt(), panelWidth, panelHeight);
}

using PanelGnomeTest = corvella::test::DesktopSessionTest<GnomeShellSession>;

TEST_P(PanelGnomeTest, TheShortcutOpensThePanelWhereTheDesktopKeepsItAndAClickOnTheDesktopClosesIt) {
    const char* debug = std::getenv("CORVELLA_GNOME_DEBUG");
    const std::string prefix = GetParam() == GnomeShellSession::Kind::x11 ? "x11-" : "wayland-";
    const std::filesystem::path folder = debug ? std::filesystem::path(debug) : session_->logFolder();
    auto corvella = session_->launch(program, {});
    QTest::qWait(3000);
    ASSERT_TRUE(session_->closeOverview());
    // The pointer rests at the bottom left, on the empty desktop, away from the main window.
    const int desktopX = 40, desktopY = session_->screenHeight() - 40;
    ASSERT_TRUE(session_->click(desktopX, desktopY));

    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        session_->run(program, {"--hot-key", "togglePanel"});
        std::optional<QRect> place;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (place = panelPlace(*session_)).has_value(); }, 15000))
            << "the panel did not open; the windows:\n"
            << session_->run("xwininfo", {"-root", "-tree"}).output << "see " << session_->logFile();
        QTest::qWait(500);
        session_->screenshot(folder / (prefix + "panel-open-" + std::to_string(opening) + ".png"));
        if (GetParam() == GnomeShellSession::Kind::wayland) {
            // Under the top bar at the right, where the status icons are.
            EXPECT_GE(place->right(), session_->screenWidth() - 40) << place->x() << "," << place->y();
            EXPECT_LE(place->top(), 80) << place->x() << "," << place->y();
        }
        // A click on the empty desktop closes it.
        ASSERT_TRUE(session_->click(desktopX, desktopY));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !session_->showsXWindow("corvella", panelWidth, panelHeight); }, 5000))
            << "a click on the empty desktop left the panel open";
        session_->screenshot(folder / (prefix + "panel-closed-" + std::to_string(opening) + ".png"));
        QTest::qWait(600); // past the guard against opening again at once
    }
    if (GetParam() == GnomeShellSession::Kind::wayland) {
        // Activated where the desktop says the item is (as the AppIndicator extension does on a
        // double click), the panel opens under that place, and the shortcut opens it there again.
        const std::string names =
            session_
                ->run("gdbus", {"call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                                "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.ListNames"})
                .output;
        const std::size_t at = names.find("org.kde.StatusNotifierItem-");
        ASSERT_NE(at, std::string::npos) << names;
        const std::string item = names.substr(at, names.find('\'', at) - at);
        const int iconX = 700;
        for (const bool activated : {true, false}) {
            SCOPED_TRACE(activated ? "activated" : "by the shortcut after");
            if (activated)
                session_->run("gdbus", {"call", "--session", "--dest", item, "--object-path",
                                        "/StatusNotifierItem", "--method",
                                        "org.kde.StatusNotifierItem.Activate", std::to_string(iconX), "12"});
            else
                session_->run(program, {"--hot-key", "togglePanel"});
            std::optional<QRect> place;
            ASSERT_TRUE(QTest::qWaitFor([&] { return (place = panelPlace(*session_)).has_value(); }, 15000))
                << "the panel did not open";
            EXPECT_LE(place->left(), iconX) << place->x() << "," << place->y();
            EXPECT_GE(place->right(), iconX) << place->x() << "," << place->y();
            EXPECT_LE(place->top(), 80) << place->x() << "," << place->y();
            session_->screenshot(folder / (prefix + "panel-activated-" + (activated ? "1" : "2") + ".png"));
            ASSERT_TRUE(session_->click(desktopX, desktopY));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !session_->showsXWindow("corvella", panelWidth, panelHeight); }, 5000));
            QTest::qWait(600);
        }
    }
    corvella->terminate();
    corvella->waitForExit();
}

INSTANTIATE_TEST_SUITE_P(Sessions, PanelGnomeTest,
                         ::testing::Values(GnomeShellSession::Kind::x11, GnomeShellSession::Kind::wayland),
                         corvella::test::kindTestName);

} // namespace
