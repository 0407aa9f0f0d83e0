// The switcher's tiles on the simulated host: each shows its application's icon, and one whose
// desktop entry names no icon (or one the theme lacks) shows the generic application icon.
#include "CorvellaApp/Switcher/SwitcherPanel.h"
#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/Switcher/SwitcherTile.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

// Whether the icon draws something at `size`.
bool drawsSomething(const QIcon& icon, int size = 32) {
    // The loops run over the image's own width and height, since QIcon may hand back a pixmap
    // smaller than asked. A null icon gives an empty image, so the loops are skipped and the
    // answer is false.
    const QImage image = icon.pixmap(size, size).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

// An icon theme of the test's own, holding `names` as plain pictures of `color`; made current for
// the test's lifetime.
class IconTheme {
public:
    IconTheme(const std::vector<std::string>& names, QColor color) {
        // Qt accepts a theme folder by its index.theme and looks for pictures in the directories
        // listed there, so the path and the 32 pixel size used below have to agree with this text.
        folder_.write(
            "icons/test-theme/index.theme",
            "[Icon Theme]\nName=Test\nDirectories=32x32/apps\n\n[32x32/apps]\nSize=32\nType=Fixed\n");
        for (const std::string& name : names) {
            QImage picture(32, 32, QImage::Format_ARGB32);
            picture.fill(color);
            const auto path = folder_.file("icons/test-theme/32x32/apps/" + name + ".png");
            // QImage::save creates no folders, so the path must exist before the picture is
            // written.
            std::filesystem::create_directories(path.parent_path());
            picture.save(QString::fromStdString(path.string()));
        }
        // The icon theme is global to the process, so the current values are kept before they are
        // replaced; the destructor puts them back for the tests that follow.
        searchPaths_ = QIcon::themeSearchPaths();
        themeName_ = QIcon::themeName();
        QIcon::setThemeSearchPaths({QString::fromStdString(folder_.file("icons").string())});
        QIcon::setThemeName(QStringLiteral("test-theme"));
    }
    ~IconTheme() {
        QIcon::setThemeSearchPaths(searchPaths_);
        QIcon::setThemeName(themeName_);
    }

private:
    // Members go after the destructor's body has run, so the pictures stay on disk until the
    // former theme is back.
    test::TemporaryDirectory folder_;
    QStringList searchPaths_;
    QString themeName_;
};

// Members are built in the order written: the panel takes the state and the thumbnails, and the
// cache takes parts of `sim`, so each must stand above its user.
struct Tiles {
    SwitcherState state;
    host::SimulatedHost& sim = test::simulatedHost();
    ThumbnailCache thumbnails{{sim.executor.pool(), sim.executor, sim.screenCapture, sim.mainQueue}};
    SwitcherPanel panel{state, thumbnails, sim.workspace, {}};
};

} // namespace

TEST(SwitcherPanelTest, ATileWhoseApplicationHasNoIconShowsTheGenericOne) {
    host::SimulatedHost& sim = test::simulatedHost();
    sim.workspace.installed = {{"org.example.Own", "Own", "own-icon"},
                               {"org.example.Plain", "Plain", ""},
                               {"org.example.Missing", "Missing", "not-in-any-theme"}};
    const auto own = sim.workspace.launch("org.example.Own", "Own");
    const auto plain = sim.workspace.launch("org.example.Plain", "Plain");
    const auto missing = sim.workspace.launch("org.example.Missing", "Missing");
    const auto tile = [](const host::RunningApplication& app) {
        return SwitcherItem{SwitcherItem::Kind::app(), static_cast<std::int32_t>(app.processIdentifier), "",
                            false};
    };

    struct Case {
        const char* what;
        std::vector<std::string> themeIcons;
        // The icon names the three tiles show; empty for the drawn generic icon.
        std::vector<QString> shown;
    };
    const std::vector<Case> cases = {
        {"the theme has the generic icon",
         {"own-icon", "application-x-executable"},
         {"own-icon", "application-x-executable", "application-x-executable"}},
        {"the theme lacks it: a drawn one", {"own-icon"}, {"own-icon", "", ""}},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.what);
        // Declared before the tiles, so the theme is current when the panel looks up icons and
        // outlives the panel at the end of each round.
        IconTheme theme(example.themeIcons, Qt::darkGreen);
        Tiles tiles;
        tiles.state.setItems({tile(own), tile(plain), tile(missing)});
        // An assertion that stops the test, because the loop below indexes three tiles.
        ASSERT_EQ(tiles.panel.tiles().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            const QIcon& icon = tiles.panel.tiles()[i]->icon();
            // A non-null icon can still paint nothing, so the pixels are checked too. The name
            // then tells a theme icon from the drawn one, which has none.
            EXPECT_FALSE(icon.isNull()) << i;
            EXPECT_TRUE(drawsSomething(icon)) << i;
            EXPECT_EQ(icon.name(), example.shown[i]) << i;
        }
    }
}
