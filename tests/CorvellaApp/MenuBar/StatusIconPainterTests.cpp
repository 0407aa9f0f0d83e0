// The status item's picture, drawn from its model.
#include "CorvellaApp/MenuBar/StatusIconPainter.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

// The two fixed `true` arguments are shared by every case, so tests differ only in mode, cup and
// values. With `values` left empty the model has no reading to show.
StatusIcon::Model model(MenuBarIconMode mode, bool cup = false, std::vector<double> values = {}) {
    return StatusIcon::model(mode, true, true, cup, values);
}

// Columns of the picture that hold ink.
int inkedColumns(const QImage& image, int from, int to) {
    // Any alpha above zero counts, so even a faint antialiased edge marks its column. The range is
    // half-open, and `to` must not pass the image's width, since `pixel` needs valid coordinates.
    int count = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++count;
                // One inked pixel settles the column; going on would count pixels instead of
                // columns.
                break;
            }
        }
    }
    return count;
}

// The share of the picture's pixels that hold ink, and the box around them.
struct Ink {
    double share = 0;
    QRect box;
};
// Only alpha above 96 counts, so faint smoothing around a shape doesn't enlarge its box. A picture
// without such pixels gives a share of 0 and a null box, whose width and height are 0.
Ink inkOf(const QImage& image) {
    int inked = 0;
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 96) {
                ++inked;
                // Uniting with a null rectangle yields the other one, so the first inked pixel
                // starts the box without a special case.
                box |= QRect(x, y, 1, 1);
            }
    return {static_cast<double>(inked) / (image.width() * image.height()), box};
}

} // namespace

TEST(StatusIconPainterTest, ThePictureIsAsWideAsItsPartsAtTheTraysHeight) {
    // 16 points drawn 32 pixels high: two pixels a point.
    const struct {
        const char* name;
        StatusIcon::Model model;
        // Widths add up: the glyph takes 36 pixels, the cup adds 34 and the chart 58, so all three
        // make 36 + 34 + 58 = 128.
        int width;
    } cases[] = {
        {"glyph", model(MenuBarIconMode::glyph), 36},
        {"glyph and cup", model(MenuBarIconMode::glyph, true), 70},
        {"chart", model(MenuBarIconMode::cpuChart, false, {1, 2}), 94},
        {"cup and chart", model(MenuBarIconMode::cpuChart, true, {1, 2}), 128},
    };
    for (const auto& c : cases) {
        const QImage image = StatusIconPainter::render(c.model, Qt::black, 32);
        EXPECT_EQ(image.size(), QSize(c.width, 32)) << c.name;
    }
    // Text width depends on the font, so only a lower bound is checked. The glyph's 18 points at
    // 22 pixels high come to 18 * 22 / 16 = 24.75, so a width above 25 means the figure added
    // room.
    const QImage percent =
        StatusIconPainter::render(model(MenuBarIconMode::cpuPercent, false, {42}), Qt::black, 22);
    EXPECT_EQ(percent.height(), 22);
    EXPECT_GT(percent.width(), 25);
}

TEST(StatusIconPainterTest, TheChartDrawsALineOnlyWithTwoValuesOrMore) {
    const StatusIcon::Model one = model(MenuBarIconMode::cpuChart, false, {50});
    const StatusIcon::Model two = model(MenuBarIconMode::cpuChart, false, {0, 100});
    const QImage blank = StatusIconPainter::render(one, Qt::black, 32);
    const QImage drawn = StatusIconPainter::render(two, Qt::black, 32);
    EXPECT_GT(inkedColumns(blank, 0, 36), 20); // the glyph
    // The glyph ends at column 36; starting at 42 leaves a gap, so none of its ink is taken for
    // the chart's.
    EXPECT_EQ(inkedColumns(blank, 42, blank.width()), 0);
    // A chart picture is 94 pixels wide at this height, which leaves 52 columns from 42 on. More
    // than 45 inked means the line spans nearly the whole chart.
    EXPECT_GT(inkedColumns(drawn, 42, drawn.width()), 45);
}

TEST(StatusIconPainterTest, TheInkContrastsWithThePalette) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    EXPECT_EQ(StatusIconPainter::ink(light), QColor(Qt::black));
    EXPECT_EQ(StatusIconPainter::ink(dark), QColor(Qt::white));
}

TEST(StatusIconPainterTest, TheTraysOwnColourComesFirstThenTheDesktopsSchemeThenItsPalette) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    // Four different colours, so taking any but the first, the foreground, fails the comparison.
    // Channels are 16 bits wide, hence `fromRgba64` in the expected value.
    const host::TrayColors blueInk{
        {0x2000, 0x4000, 0xc000}, {0xffff, 0, 0}, {0xffff, 0xffff, 0}, {0, 0xffff, 0}};
    const struct {
        const char* name;
        std::optional<host::TrayColors> tray;
        // Where a scheme decides, the palette is its opposite: dark over the light palette must
        // give white, though the palette alone would give black.
        std::optional<host::ColorScheme> scheme;
        QPalette palette;
        QColor ink;
    } cases[] = {
        {"the tray's foreground, whatever the desktop says", blueInk, host::ColorScheme::dark, dark,
         QColor::fromRgba64(0x2000, 0x4000, 0xc000)},
        {"a dark desktop on a light palette", std::nullopt, host::ColorScheme::dark, light, Qt::white},
        {"a light desktop on a dark palette", std::nullopt, host::ColorScheme::light, dark, Qt::black},
        {"no preference: the desktop's palette", std::nullopt, host::ColorScheme::noPreference, dark,
         Qt::white},
        {"no answer: the desktop's palette", std::nullopt, std::nullopt, light, Qt::black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusIconPainter::ink(c.tray, std::nullopt, c.scheme, c.palette), c.ink) << c.name;
}

TEST(StatusIconPainterTest, TheFigureAloneFillsASquareLargeEnoughToRead) {
    // Three digits share the width, so stand lower.
    const struct {
        std::vector<double> history;
        int side;
        // Least height in pixels: half the side for one or two digits, such as 11 of 22, but 7 of
        // 22 for "100".
        int digitHeight;
    } cases[] = {{{37}, 22, 11}, {{5}, 22, 11}, {{100}, 22, 7}, {{64}, 16, 8}, {{88}, 32, 16}};
    for (const auto& c : cases) {
        // The cup is on here, yet the square is still expected to be filled by the figure.
        const StatusIcon::Model percent = model(MenuBarIconMode::cpuPercent, true, c.history);
        const QImage image = StatusIconPainter::renderFigure(percent, Qt::black, c.side);
        const std::string name = percent.title + " at " + std::to_string(c.side);
        // Stops the test on a wrong size, because the height and share limits below only make
        // sense for this side.
        ASSERT_EQ(image.size(), QSize(c.side, c.side)) << name;
        const Ink ink = inkOf(image);
        // Digits tall enough to read, inside the square, covering a good part of it.
        EXPECT_GE(ink.box.height(), c.digitHeight) << name;
        EXPECT_TRUE(QRect(0, 0, c.side, c.side).contains(ink.box)) << name;
        EXPECT_GT(ink.share, 0.12) << name;
    }
    // Twice as tall as the same reading beside the glyph, squeezed into the square as a tray would.
    const StatusIcon::Model percent = model(MenuBarIconMode::cpuPercent, false, {37});
    const QImage wide = StatusIconPainter::render(percent, Qt::black, 22);
    // Keeping the aspect ratio makes the width the limit: a 44 by 22 picture would shrink to 22 by
    // 11, and its text with it.
    const QImage squeezed = wide.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The glyph stands on the left, so the right half holds text without the glyph's height
    // distorting the box.
    const QImage squeezedText =
        squeezed.copy(squeezed.width() / 2, 0, squeezed.width() / 2, squeezed.height());
    EXPECT_GE(inkOf(StatusIconPainter::renderFigure(percent, Qt::black, 22)).box.height(),
              2 * inkOf(squeezedText).box.height());
    // Without a reading the square shows the dash.
    const QImage none = StatusIconPainter::renderFigure(model(MenuBarIconMode::cpuPercent), Qt::black, 22);
    // A dash is wide but low, so its width is measured rather than its height.
    EXPECT_GT(inkOf(none).box.width(), 8);
}
