// The status item in real GNOME Shell sessions (X11 on Xvfb, and headless Wayland with Xwayland),
// with Corvella's own icon installed in the user's hicolor theme as a user has it, and the
// desktop's AppIndicator extension turned on after the program started, as a user would turn it
// on: the item comes up on the top bar by itself, named by a "-symbolic" icon that the shell draws
// in the bar's own light ink (never the full-colour application icon), so it can be seen on the
// dark bar, with the light and the dark style alike; a double click on it (what the extension makes
// of Activate) opens the panel, and its menu leads to the panel too. Skipped where GNOME Shell
// cannot start.
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/GnomeShellSession.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using corvella::test::GnomeShellSession;

namespace {

const std::string program = CORVELLA_TEST_PROGRAM;
const std::filesystem::path programIcon = CORVELLA_PROGRAM_ICON;
constexpr const char* extension = "ubuntu-appindicators@ubuntu.com";
constexpr int panelWidth = 360;
constexpr int panelHeight = 500;
// The top bar's right half, where the extension puts the items (the clock, in the middle, is left
// out: it changes on its own).
const QRect statusArea(900, 0, 540, 26);

// The items the desktop's watcher took, as the watcher lists them: a bus name, or a bus name with
// the item's object path ("<bus name>/<object path>").
std::string registeredItems(GnomeShellSession& session) {
    return session
        .run("gdbus", {"call", "--session", "--dest", "org.kde.StatusNotifierWatcher", "--object-path",
                       "/StatusNotifierWatcher", "--method", "org.freedesktop.DBus.Properties.Get",
                       "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"})
        .output;
}

// The bus name of the first item the watcher lists; empty when there is none.
std::string firstItemService(const std::string& items) {
    const auto open = items.find('\'');
    const auto close = open == std::string::npos ? std::string::npos : items.find('\'', open + 1);
    if (close == std::string::npos)
        return {};
    const std::string item = items.substr(open + 1, close - open - 1);
    return item.substr(0, item.find('/'));
}

std::string itemProperty(GnomeShellSession& session, const std::string& service, const std::string& name) {
    return session
        .run("gdbus", {"call", "--session", "--dest", service, "--object-path", "/StatusNotifierItem",
                       "--method", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierItem", name})
        .output;
}

// The part of the status area that differs between two pictures of the screen; empty when none.
QRect changedPart(const QImage& before, const QImage& after) {
    QRect changed;
    for (int y = statusArea.top(); y <= statusArea.bottom(); ++y)
        for (int x = statusArea.left(); x <= statusArea.right(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
    return changed;
}

// How many pixels of `part` are light: ink that stands out on the shell's dark top bar.
int lightPixels(const QImage& picture, const QRect& part) {
    int light = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            light += QColor(picture.pixel(x, y)).lightness() > 160 ? 1 : 0;
    return light;
}

// How many pixels of `part` are of a strong colour: the application's icon, not a glyph.
int colouredPixels(const QImage& picture, const QRect& part) {
    int coloured = 0;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor pixel(picture.pixel(x, y));
            coloured +=
                pixel.hslSaturation() > 100 && pixel.lightness() > 40 && pixel.lightness() < 220 ? 1 : 0;
        }
    return coloured;
}

using StatusItemGnomeTest = corvella::test::DesktopSessionTest<GnomeShellSession>;

TEST_P(StatusItemGnomeTest, TheItemComesWithTheExtensionShowsInTheBarsInkAndOpensThePanel) {
    if (!std::filesystem::exists(std::filesystem::path("/usr/share/gnome-shell/extensions") / extension))
        GTEST_SKIP() << "the AppIndicator extension is not installed (scripts/install-deps installs it)";
    // The pictures go where CORVELLA_GNOME_DEBUG names, to be looked at, else with the session.
    const char* debug = std::getenv("CORVELLA_GNOME_DEBUG");
    const std::string prefix = GetParam() == GnomeShellSession::Kind::x11 ? "x11-" : "wayland-";
    const std::filesystem::path folder = debug ? std::filesystem::path(debug) : session_->logFolder();

    // Corvella's icon where the user-folder copy puts it: the desktop knows "corvella".
    const std::filesystem::path installed =
        session_->home() / ".local/share/icons/hicolor/scalable/apps/corvella.svg";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file(programIcon, installed, std::filesystem::copy_options::overwrite_existing);

    // Stock GNOME first: no status area, so no item.
    auto corvella = session_->launch(program, {});
    QTest::qWait(3000);
    EXPECT_TRUE(firstItemService(registeredItems(*session_)).empty());
    ASSERT_TRUE(session_->closeOverview());
    ASSERT_TRUE(session_->screenshot(folder / (prefix + "before-extension.png")));

    // The user turns the extension on: the item comes up without a restart.
    ASSERT_TRUE(session_->enableExtension(extension)) << "see " << session_->logFile();
    std::string items;
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !firstItemService(items = registeredItems(*session_)).empty(); }, 30000))
        << items << "\nsee " << session_->logFile();
    const std::string service = firstItemService(items);
    ASSERT_FALSE(service.empty()) << items;
    const std::string iconName = itemProperty(*session_, service, "IconName");
    // Ready: nothing the user could grant is missing here (on Wayland nothing can be granted at all,
    // so no warning is shown for it either).
    EXPECT_NE(iconName.find("'corvella_status-ready-symbolic'"), std::string::npos) << iconName;

    // Seen on the bar: the pixels it changed there hold light ink. The shell fades a new item in
    // after it registers, later on a loaded machine, so pictures are taken until it has come.
    const QImage before(QString::fromStdString((folder / (prefix + "before-extension.png")).string()));
    ASSERT_FALSE(before.isNull());
    const std::filesystem::path withExtension = folder / (prefix + "with-extension.png");
    QImage after;
    QRect icon;
    const bool drawn = QTest::qWaitFor(
        [&] {
            if (!session_->screenshot(withExtension))
                return false;
            after = QImage(QString::fromStdString(withExtension.string()));
            icon = after.isNull() ? QRect() : changedPart(before, after);
            return !icon.isEmpty() && lightPixels(after, icon) >= 12;
        },
        20000);
    ASSERT_FALSE(after.isNull()) << "no picture of the screen: see " << session_->logFile();
    ASSERT_FALSE(icon.isEmpty()) << "nothing new on the top bar: see " << withExtension;
    EXPECT_TRUE(drawn) << "the icon is not drawn in light ink: see " << withExtension;
    EXPECT_EQ(colouredPixels(after, icon), 0)
        << "the application's icon, not the glyph: see " << withExtension;

    // A double click opens the panel; its menu offers the panel too.
    EXPECT_FALSE(session_->showsXWindow("corvella", panelWidth, panelHeight));
    // On Wayland each of the four button changes is a call to the compositor; on a loaded machine
    // they can come further apart than the double-click time, and the shell then takes them for
    // single clicks (which open the item's menu). Such a click is closed and the double click
    // made again, a few times at most.
    // Each attempt clicks where the item is drawn at that moment: the shell may still be settling
    // the bar (another item's fade, a relayout) when the first picture was taken.
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        if (attempt > 0) {
            ASSERT_TRUE(session_->pressKeys({"Escape"}));
            QTest::qWait(500);
        }
        if (session_->screenshot(withExtension)) {
            const QImage now(QString::fromStdString(withExtension.string()));
            const QRect drawnNow = now.isNull() ? QRect() : changedPart(before, now);
            if (!drawnNow.isEmpty() && lightPixels(now, drawnNow) >= 12)
                icon = drawnNow;
        }
        ASSERT_TRUE(session_->click(icon.center().x(), icon.center().y(), 1, 2));
        opened = QTest::qWaitFor([&] { return session_->showsXWindow("corvella", panelWidth, panelHeight); },
                                 6000);
    }
    EXPECT_TRUE(opened) << "a double click on the item did not open the panel";
    QTest::qWait(1500);
    EXPECT_TRUE(session_->showsXWindow("corvella", panelWidth, panelHeight)) << "the panel did not stay";
    session_->screenshot(folder / (prefix + "panel.png"));
    const std::string menu = itemProperty(*session_, service, "Menu");
    EXPECT_NE(menu.find("objectpath '/MenuBar'"), std::string::npos) << menu;
    const GnomeShellSession::Run layout =
        session_->run("gdbus", {"call", "--session", "--dest", service, "--object-path", "/MenuBar",
                                "--method", "com.canonical.dbusmenu.GetLayout", "0", "int32 -1", "@as []"});
    EXPECT_NE(layout.output.find("'Open Panel'"), std::string::npos)
        << layout.exitCode << ": " << layout.output << "\n"
        << session_->logTail(5);
    ASSERT_TRUE(session_->pressKeys({"Escape"}));
    // The dark style keeps the bar dark, and the glyph light. (Last: while the shell loads its icons
    // anew the extension may leave an item empty for a while, whatever the item does.)
    ASSERT_EQ(
        session_->run("gsettings", {"set", "org.gnome.desktop.interface", "color-scheme", "prefer-dark"})
            .exitCode,
        0);
    const std::filesystem::path dark = folder / (prefix + "dark-style.png");
    QImage darkPicture;
    const bool stayed = QTest::qWaitFor(
        [&] {
            darkPicture =
                session_->screenshot(dark) ? QImage(QString::fromStdString(dark.string())) : QImage();
            return !darkPicture.isNull() && lightPixels(darkPicture, icon) >= 12 &&
                   colouredPixels(darkPicture, icon) == 0;
        },
        20000);
    EXPECT_TRUE(stayed) << "the glyph is not light on the bar with the dark style: see " << dark;
    corvella->terminate();
    corvella->waitForExit();
    session_->run("gsettings", {"reset", "org.gnome.desktop.interface", "color-scheme"});
    std::filesystem::remove(installed);
}

INSTANTIATE_TEST_SUITE_P(Sessions, StatusItemGnomeTest,
                         ::testing::Values(GnomeShellSession::Kind::x11, GnomeShellSession::Kind::wayland),
                         corvella::test::kindTestName);

} // namespace
