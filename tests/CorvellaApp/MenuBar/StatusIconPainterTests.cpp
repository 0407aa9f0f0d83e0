// The status item's picture, drawn from its model.
#include "CorvellaApp/MenuBar/StatusIconPainter.h"

#include <QPalette>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

StatusIcon::Model model(MenuBarIconMode mode, bool cup = false, std::vector<double> values = {}) {
    return StatusIcon::model(mode, true, true, cup, values);
}

// Columns of the picture that hold ink.
int inkedColumns(const QImage& image, int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace

TEST(StatusIconPainterTest, ThePictureIsAsWideAsItsPartsAtTheTraysHeight) {
    // 16 points drawn 32 pixels high: two pixels a point.
    const struct {
        const char* name;
        StatusIcon::Model model;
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
    EXPECT_EQ(inkedColumns(blank, 42, blank.width()), 0);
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
