// The status item in real KDE Plasma sessions (X11 on Xvfb, and Wayland with Xwayland), with
// Corvella's own icon installed in the user's hicolor theme as a user has it: the item shows in the
// panel's system tray as the glyph drawn in the panel's ink (dark on the light scheme, light on the
// dark one, followed when the user switches), never as the full-colour application icon; a click
// opens the panel, a right click the item's menu. Skipped where Plasma cannot start.
#include "tests/support/DesktopSessionTest.h"
#include "tests/support/PlasmaSession.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using corvella::test::PlasmaSession;

namespace {

namespace fs = std::filesystem;

const std::string program = CORVELLA_TEST_PROGRAM;
const fs::path programIcon = CORVELLA_PROGRAM_ICON;
constexpr int panelWidth = 360;
constexpr int panelHeight = 500;
// The bottom panel's right part, where the system tray is (the clock, further right, is left out:
// it changes on its own).
const QRect trayArea(900, 856, 380, 44);

bool differs(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
}

// The tray's icons from left to right: runs of columns with ink on the panel's colour, a few
// plain columns inside one icon allowed.
std::vector<QRect> trayIcons(const QImage& picture) {
    std::vector<QRect> icons;
    const QRgb panel = picture.pixel(trayArea.left(), trayArea.center().y());
    int plain = 0;
    for (int x = trayArea.left(); x <= trayArea.right(); ++x) {
        QRect column;
        for (int y = trayArea.top(); y <= trayArea.bottom(); ++y)
            if (differs(picture.pixel(x, y), panel))
                column |= QRect(x, y, 1, 1);
        if (column.isEmpty()) {
            ++plain;
            continue;
        }
        if (icons.empty() || plain > 3)
            icons.push_back(column);
        else
            icons.back() |= column;
        plain = 0;
    }
    return icons;
}

// The item's icon: once the tray holds one icon more than before the item came, the leftmost (the
// others moved over to make room). Empty before that.
QRect newIcon(const QImage& before, const QImage& after) {
    const auto icons = trayIcons(after);
    return icons.size() > trayIcons(before).size() ? icons.front() : QRect();
}

struct Ink {
    int dark = 0;     // pixels darker than the panel by far
    int light = 0;    // pixels lighter than the panel by far
    int coloured = 0; // pixels of a strong colour: the application icon, not a glyph
};

Ink inkOf(const QImage& picture, const QRect& part) {
    const QColor panel(picture.pixel(part.left() - 2, part.center().y()));
    Ink ink;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QColor pixel(picture.pixel(x, y));
            ink.dark += pixel.lightness() < panel.lightness() - 80 ? 1 : 0;
            ink.light += pixel.lightness() > panel.lightness() + 80 ? 1 : 0;
            ink.coloured +=
                pixel.hslSaturation() > 100 && pixel.lightness() > 40 && pixel.lightness() < 220 ? 1 : 0;
        }
    }
    return ink;
}

std::optional<PlasmaSession::Window> panelWindow(PlasmaSession& session) {
    for (const auto& window : session.windows())
        if (window.resourceClass.find("corvella") != std::string::npos &&
            window.geometry.size() == QSize(panelWidth, panelHeight))
            return window;
    return std::nullopt;
}

// The windows KWin shows, one a line, for a failure message.
std::string listed(PlasmaSession& session) {
    std::string text;
    for (const auto& window : session.windows())
        text += window.resourceClass + " \"" + window.caption + "\" " + std::to_string(window.geometry.x()) +
                "," + std::to_string(window.geometry.y()) + " " + std::to_string(window.geometry.width()) +
                "x" + std::to_string(window.geometry.height()) + (window.normal ? " normal" : "") +
                (window.active ? " active" : "") + "\n";
    return text;
}

using StatusItemKdeTest = corvella::test::DesktopSessionTest<PlasmaSession>;

TEST_P(StatusItemKdeTest, TheGlyphShowsInThePanelsInkAndClicksOpenThePanelAndTheMenu) {
    // The pictures go where CORVELLA_KDE_PICTURES names, to be looked at, else with the session.
    const char* pictures = std::getenv("CORVELLA_KDE_PICTURES");
    const std::string prefix = GetParam() == PlasmaSession::Kind::x11 ? "x11-" : "wayland-";
    const fs::path folder = pictures ? fs::path(pictures) : session_->logFolder();
    const auto picture = [&](const std::string& name) {
        const fs::path file = folder / (prefix + name + ".png");
        return session_->screenshot(file) ? QImage(QString::fromStdString(file.string())) : QImage();
    };

    // Corvella's icon where the user-folder copy puts it: the desktop knows "corvella".
    const fs::path installed = session_->home() / ".local/share/icons/hicolor/scalable/apps/corvella.svg";
    fs::create_directories(installed.parent_path());
    fs::copy_file(programIcon, installed, fs::copy_options::overwrite_existing);
    ASSERT_EQ(session_->run("plasma-apply-colorscheme", {"BreezeLight"}).exitCode, 0);
    // The tray settles first: the desktop's own items (the keyboard layout's among them) come some
    // seconds after the session, and one that came later would be taken for the item.
    QImage before;
    int unchanged = 0;
    for (int tries = 0; tries < 20 && unchanged < 3; ++tries) {
        QTest::qWait(1000);
        const QImage now = picture("before");
        unchanged = !now.isNull() && !before.isNull() && now.copy(trayArea) == before.copy(trayArea)
                        ? unchanged + 1
                        : 0;
        before = now;
    }
    ASSERT_FALSE(before.isNull()) << "no picture of the screen: see " << session_->logFile();

    // A wallet opened at login, as a user who set one up has: a first start would otherwise have
    // KDE Wallet ask for one.
    ASSERT_TRUE(session_->openWalletAsLogin()) << "KDE Wallet could not be opened as at login";
    auto corvella = session_->launch(program, {});

    // The item shows in the tray: the glyph, not the application's icon, in the light panel's dark
    // ink.
    QImage after;
    QRect icon;
    const bool shown = QTest::qWaitFor(
        [&] {
            after = picture("light");
            icon = after.isNull() ? QRect() : newIcon(before, after);
            return icon.width() >= 10 && icon.height() >= 10 && inkOf(after, icon).dark >= 12;
        },
        20000);
    ASSERT_FALSE(icon.isEmpty()) << "nothing new in the tray: see " << folder;
    EXPECT_TRUE(shown) << "the item is not drawn in dark ink on the light panel: see " << folder;
    EXPECT_EQ(inkOf(after, icon).coloured, 0) << "the item shows the application's icon: see " << folder;
    EXPECT_LE(icon.width(), 32);

    // The user switches to the dark scheme: the glyph follows in light ink.
    ASSERT_EQ(session_->run("plasma-apply-colorscheme", {"BreezeDark"}).exitCode, 0);
    QImage dark;
    const bool followed = QTest::qWaitFor(
        [&] {
            dark = picture("dark");
            return !dark.isNull() && inkOf(dark, icon).light >= 12 && inkOf(dark, icon).dark == 0;
        },
        15000);
    EXPECT_TRUE(followed) << "the item is not drawn in light ink on the dark panel: see " << folder;
    EXPECT_EQ(inkOf(dark, icon).coloured, 0);
    ASSERT_EQ(session_->run("plasma-apply-colorscheme", {"BreezeLight"}).exitCode, 0);
    // Back in the light scheme the tray lays its items out anew: clicked where it is drawn now.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage light = picture("light-again");
            const QRect now = light.isNull() ? QRect() : newIcon(before, light);
            if (now.width() < 10 || now.height() < 10 || inkOf(light, now).dark < 12)
                return false;
            icon = now;
            return true;
        },
        15000))
        << "the item is not drawn in dark ink again: see " << folder;

    // A click opens the panel, above the tray; Escape closes it.
    ASSERT_FALSE(panelWindow(*session_));
    ASSERT_TRUE(session_->click(icon.center().x(), icon.center().y()));
    std::optional<PlasmaSession::Window> panel;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (panel = panelWindow(*session_)).has_value(); }, 8000))
        << "a click on the item did not open the panel; the windows:\n"
        << listed(*session_);
    picture("panel");
    if (panel) {
        EXPECT_LE(panel->geometry.bottom(), trayArea.top());
        EXPECT_GE(panel->geometry.right(), trayArea.left());
    }
    ASSERT_TRUE(session_->pressKeys({"Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panelWindow(*session_); }, 5000)) << "the panel did not close";

    // A right click opens the item's menu above the tray (the shell draws it: a popup KWin does
    // not list), not the panel.
    const QImage beforeMenu = picture("before-menu");
    ASSERT_TRUE(session_->click(icon.center().x(), icon.center().y(), 3));
    const QRect above(icon.center().x() - 200, trayArea.top() - 220, 300, 200);
    const auto menuShown = [&](const std::string& name) {
        const QImage now = picture(name);
        int changed = 0;
        for (int y = above.top(); y <= above.bottom() && !now.isNull(); ++y)
            for (int x = above.left(); x <= above.right(); ++x)
                changed += differs(beforeMenu.pixel(x, y), now.pixel(x, y)) ? 1 : 0;
        return changed > above.width() * above.height() / 3;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return menuShown("menu"); }, 8000))
        << "no menu above the item: see " << folder;
    EXPECT_FALSE(panelWindow(*session_));
    ASSERT_TRUE(session_->pressKeys({"Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !menuShown("menu-closed"); }, 5000)) << "the menu did not close";

    // A double click is taken as two clicks (the panel opens, and closes again unless the second
    // comes before it is up): whatever is left, Escape closes it.
    ASSERT_TRUE(session_->click(icon.center().x(), icon.center().y(), 1, 2));
    QTest::qWait(1500);
    picture("double-click");
    ASSERT_TRUE(session_->pressKeys({"Escape"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !panelWindow(*session_); }, 5000)) << listed(*session_);
    EXPECT_TRUE(corvella->isRunning());
    corvella->terminate();
    corvella->waitForExit();
    fs::remove(installed);
}

INSTANTIATE_TEST_SUITE_P(Sessions, StatusItemKdeTest,
                         ::testing::Values(PlasmaSession::Kind::x11, PlasmaSession::Kind::wayland),
                         corvella::test::kindTestName);

} // namespace
