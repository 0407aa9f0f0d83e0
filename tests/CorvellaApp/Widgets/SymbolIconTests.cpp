#include "CorvellaApp/App/ContentView.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/Shell/SidebarSection.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "CorvellaCore/MenuBar/QuickToggleRules.h"
#include "CorvellaCore/System/SystemCardText.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

using namespace corvella;

namespace {

// No icon theme at all: what shows must come from the program itself.
class WithoutAnIconTheme {
public:
    WithoutAnIconTheme() : paths_(QIcon::themeSearchPaths()), theme_(QIcon::themeName()) {
        QIcon::setThemeSearchPaths({});
        QIcon::setThemeName(QStringLiteral("corvella-no-such-theme"));
    }
    ~WithoutAnIconTheme() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(theme_);
    }

private:
    QStringList paths_;
    QString theme_;
};

// The application's palette for the length of a test.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& palette) : previous_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedPalette() { QApplication::setPalette(previous_); }

private:
    QPalette previous_;
};

struct Ink {
    int covered = 0; // pixels the shape covers at least half
    QColor colour;   // the colour of the last pixel it covers fully
    bool oneColour = true;
};

// How much of a picture a shape covers, and whether the pixels it covers fully have one colour.
Ink inkOf(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    bool coloured = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() >= 128)
                ++ink.covered;
            if (pixel.alpha() < 255)
                continue;
            if (coloured && pixel.rgb() != ink.colour.rgb())
                ink.oneColour = false;
            ink.colour = pixel;
            coloured = true;
        }
    return ink;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Symbol names the application's sources hand to the calls that draw a symbol, as literals.
std::set<std::string> symbolNamesInSources() {
    static const QRegularExpression call(QStringLiteral(
        R"(\b(symbolIcon|showSymbol|ToolsSectionHeader|StatCard|symbolNote|symbolCaption|makeFooterButton|)"
        R"(showMessage|iconLine|makeMove|compactLabel|makeMetric)\b)"));
    static const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(CORVELLA_APP_SOURCE_DIR)) {
        if (entry.path().extension() != ".cpp")
            continue;
        const QStringList lines = QString::fromStdString(readFile(entry.path())).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            if (!call.match(line).hasMatch())
                continue;
            for (auto match = literal.globalMatch(line); match.hasNext();) {
                const QString name = match.next().captured(1);
                // The colour a status line is drawn in, beside its symbol.
                if (!QColor::isValidColorName(name))
                    names.insert(name.toStdString());
            }
        }
    }
    return names;
}

} // namespace

TEST(SymbolIconTest, EverySymbolTheViewsNameIsOneOfTheSet) {
    std::set<std::string> used = symbolNamesInSources();
    // Names the views look up from their models.
    for (const SidebarSection section : allSidebarSections)
        used.insert(ContentView::symbol(section));
    for (const MenuBarTab tab : {MenuBarTab::overview, MenuBarTab::clipboard, MenuBarTab::cleanup,
                                 MenuBarTab::system, MenuBarTab::tools})
        used.insert(MenuBarPreferences::symbol(tab));
    for (const QuickToggleKind kind : allQuickToggles)
        used.insert(std::string(QuickToggleRules::state(kind, {}).symbol));
    for (const auto& [connected, type] :
         {std::pair<bool, const char*>{false, nullptr}, {true, "Wi-Fi"}, {true, "Ethernet"}}) {
        SystemStats stats;
        stats.networkConnected = connected;
        if (type)
            stats.networkType = type;
        used.insert(SystemCardText::networkSymbol(stats));
    }
    // The scan finds the calls it should: a symbol of each kind of place.
    for (const char* sample : {"tray.and.arrow.down", "eyedropper", "power", "arrow.up.arrow.down", "trash"})
        EXPECT_TRUE(used.contains(sample)) << sample;

    for (const std::string& name : used)
        EXPECT_TRUE(isKnownSymbol(name)) << "\"" << name << "\" is not a symbol of the set";
}

TEST(SymbolIconTest, EverySymbolDrawsItsShapeWithoutAnIconTheme) {
    const WithoutAnIconTheme noTheme;
    const std::vector<std::string_view> names = knownSymbols();
    ASSERT_GT(names.size(), 40u);
    for (const std::string_view name : names) {
        const QIcon icon = symbolIcon(name);
        ASSERT_FALSE(icon.isNull()) << name;
        for (const int side : {12, 16, 28}) {
            const QImage picture = icon.pixmap(QSize(side, side)).toImage();
            EXPECT_EQ(picture.size(), QSize(side, side)) << name;
            const Ink ink = inkOf(picture);
            // A shape: some of the square, never all of it.
            EXPECT_GT(ink.covered, 0) << name << " at " << side << " px";
            EXPECT_LT(ink.covered, side * side * 3 / 4) << name << " at " << side << " px";
        }
    }
    EXPECT_TRUE(symbolIcon("no.such.symbol").isNull());
    EXPECT_FALSE(isKnownSymbol("no.such.symbol"));
}

TEST(SymbolIconTest, TheInkIsThePalettesOfTheMomentInEveryModeAndState) {
    const WithoutAnIconTheme noTheme;
    const QIcon icon = symbolIcon("gearshape");
    const QIcon tab = symbolIcon("gearshape", QPalette::PlaceholderText, QPalette::Highlight);
    const QIcon warning = symbolIcon("exclamationmark.triangle.fill", QColor(0xFF, 0x95, 0x00));
    struct Case {
        const char* name;
        QPalette palette;
    };
    for (const Case& theme :
         {Case{"dark", ThemePreference::darkPalette()}, Case{"light", ThemePreference::lightPalette()}}) {
        const ScopedPalette scoped(theme.palette);
        const QPalette& palette = theme.palette;
        const auto drawn = [](const QIcon& which, QIcon::Mode mode, QIcon::State state = QIcon::Off) {
            return inkOf(which.pixmap(QSize(32, 32), mode, state).toImage());
        };

        const Ink normal = drawn(icon, QIcon::Normal);
        ASSERT_GT(normal.covered, 0) << theme.name;
        EXPECT_TRUE(normal.oneColour) << theme.name;
        EXPECT_EQ(normal.colour.rgb(), palette.color(QPalette::Active, QPalette::WindowText).rgb())
            << theme.name;
        // Light ink on dark windows, dark ink on light ones.
        const int window = palette.color(QPalette::Window).lightness();
        EXPECT_GT(std::abs(normal.colour.lightness() - window), 100) << theme.name;

        EXPECT_EQ(drawn(icon, QIcon::Disabled).colour.rgb(),
                  palette.color(QPalette::Disabled, QPalette::WindowText).rgb())
            << theme.name;
        EXPECT_EQ(drawn(icon, QIcon::Selected).colour.rgb(), palette.color(QPalette::HighlightedText).rgb())
            << theme.name;
        EXPECT_EQ(drawn(tab, QIcon::Normal, QIcon::Off).colour.rgb(),
                  palette.color(QPalette::PlaceholderText).rgb())
            << theme.name;
        EXPECT_EQ(drawn(tab, QIcon::Normal, QIcon::On).colour.rgb(), palette.color(QPalette::Highlight).rgb())
            << theme.name;
        // A colour of its own stays whatever the palette.
        EXPECT_EQ(drawn(warning, QIcon::Normal).colour.rgb(), QColor(0xFF, 0x95, 0x00).rgb()) << theme.name;

        // Drawn straight onto a surface, as a view draws it.
        QImage canvas(24, 24, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        icon.paint(&painter, canvas.rect());
        painter.end();
        EXPECT_EQ(inkOf(canvas).colour.rgb(), normal.colour.rgb()) << theme.name;
    }
}

TEST(SymbolIconTest, ATakenOffPinIsThePinStruckThrough) {
    const WithoutAnIconTheme noTheme;
    const QImage pin = symbolIcon("pin").pixmap(QSize(32, 32)).toImage();
    const QImage struck = symbolIcon("pin.slash").pixmap(QSize(32, 32)).toImage();
    EXPECT_NE(pin, struck);
    // The stroke crosses the corner the pin leaves empty.
    EXPECT_EQ(qAlpha(pin.pixel(4, 4)), 0);
    EXPECT_GT(qAlpha(struck.pixel(4, 4)), 200);
}

TEST(SymbolIconTest, ALabelsSymbolIsDrawnAgainWhenThePaletteChanges) {
    const WithoutAnIconTheme noTheme;
    const ScopedPalette restored(QApplication::palette());
    // The widgets hear of a new palette from the event loop, as a running program's do.
    const auto usePalette = [](const QPalette& palette) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    };
    const QRgb lightInk = ThemePreference::lightPalette().color(QPalette::WindowText).rgb();
    const QRgb darkInk = ThemePreference::darkPalette().color(QPalette::WindowText).rgb();
    usePalette(ThemePreference::lightPalette());
    QWidget window;
    QLabel& label = *new QLabel(&window);
    showSymbol(&label, "cpu", 16);
    window.show();
    const auto shown = [&label] { return inkOf(label.pixmap().toImage()).colour.rgb(); };
    EXPECT_EQ(shown(), lightInk);

    usePalette(ThemePreference::darkPalette());
    EXPECT_EQ(shown(), darkInk);
    usePalette(ThemePreference::lightPalette());
    EXPECT_EQ(shown(), lightInk);

    // Another symbol in its place, at its size and in its colour, with one watcher still.
    showSymbol(&label, "clock", 20, QColor(Qt::red));
    EXPECT_EQ(label.pixmap().size(), QSize(20, 20));
    EXPECT_EQ(shown(), QColor(Qt::red).rgb());
    EXPECT_EQ(label.children().size(), 1);
    usePalette(ThemePreference::darkPalette());
    EXPECT_EQ(shown(), QColor(Qt::red).rgb());
}

TEST(ProgramIconTest, TheProgramsIconShowsWithoutAnIconThemeAndIsTheInstalledOne) {
    const WithoutAnIconTheme noTheme;
    // The windows start with the built-in copy and take the theme's once they are up.
    for (const QIcon& icon : {programIcon(), builtInProgramIcon()}) {
        ASSERT_FALSE(icon.isNull());
        for (const int side : {16, 48, 128}) {
            const QImage picture = icon.pixmap(QSize(side, side)).toImage();
            EXPECT_GT(inkOf(picture).covered, side * side / 2) << side << " px";
        }
    }
    // The picture built into the program is the file installed into the icon theme.
    QFile builtIn(QStringLiteral(":/icons/corvella.svg"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    EXPECT_EQ(builtIn.readAll().toStdString(), readFile(CORVELLA_PACKAGED_ICON));
    EXPECT_STREQ(programIconName, "corvella");
}

// The main window takes these pictures in place of drawing the icon itself as it is made: the X
// server must get the very same pixels, also when they were drawn on another thread.
TEST(ProgramIconTest, TheBuiltInIconDrawnAheadIsPixelForPixelWhatTheIconDraws) {
    const QIcon fromFile(QStringLiteral(":/icons/corvella.svg"));
    const std::vector<int> sides(windowIconSides.begin(), windowIconSides.end());
    std::vector<QImage> aside;
    std::thread([&] { aside = drawBuiltInProgramIcon(sides); }).join();
    ASSERT_EQ(aside.size(), sides.size());
    const QIcon ready = iconOfPictures(aside);
    EXPECT_EQ(ready.availableSizes().size(), static_cast<qsizetype>(sides.size()));
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const QSize size(sides[i], sides[i]);
        const QImage expected = fromFile.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(aside[i], expected) << sides[i] << " px";
        EXPECT_EQ(ready.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
            << sides[i] << " px, from the icon of the pictures";
    }
    EXPECT_TRUE(drawBuiltInProgramIcon({}).empty());
    EXPECT_TRUE(drawBuiltInProgramIcon({0}).empty()) << "a size without pixels draws nothing";
}
