// The load bar and the short history chart that the system page and the menu-bar panel share.
#include "CorvellaApp/Widgets/Sparkline.h"
#include "CorvellaApp/Widgets/StatBar.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace corvella {
namespace {

using SystemCardRules::StatColor;

// NaN fails every ordered comparison, so clamping alone does not turn it into a number. Both
// charts are expected to fill nothing for such a value.
const double unread = std::numeric_limits<double>::quiet_NaN();

// The widget drawn `width` points wide over white, without its window's background.
QImage picture(QWidget& widget, int width) {
    widget.resize(width, widget.height());
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // DrawWindowBackground is left out of the flags, so a pixel the widget does not paint keeps
    // the white fill that isWhite looks for.
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

bool isWhite(const QImage& image, int x, int y) {
    return image.pixelColor(x, y) == QColor(Qt::white);
}

TEST(StatBarTest, FillsTheShareOfThePercentHeldBetween0And100InItsColour) {
    const QColor red = statColor(StatColor::red, QPalette());
    struct Case {
        double percent;
        int filledTo; // of 200 points
    };
    for (const Case& c : std::vector<Case>{{50, 100}, {25, 50}, {0, 0}, {-5, 0}, {130, 200}, {unread, 0}}) {
        SCOPED_TRACE(c.percent);
        StatBar bar(0, StatColor::blue, 6);
        // The bar starts blue, so a red fill shows that set replaces the colour as well as the
        // percent.
        bar.set(c.percent, StatColor::red);
        EXPECT_EQ(bar.height(), 6);
        const QImage image = picture(bar, 200);
        if (c.filledTo > 0) {
            // The probes stay 4 points off the end of the fill and leave the edge itself
            // unchecked: at 25% column 46 must be red and column 54 track. A bar filled to 200 has
            // no track left to probe.
            EXPECT_EQ(image.pixelColor(c.filledTo - 4, 3), red);
        }
        if (c.filledTo < 200) {
            EXPECT_NE(image.pixelColor(c.filledTo + 4, 3), red);
            EXPECT_FALSE(isWhite(image, c.filledTo + 4, 3)) << "the faint track shows beyond the fill";
        }
    }
}

TEST(SparklineTest, IsHiddenWithFewerThanTwoValues) {
    Sparkline chart(Sparkline::Look::line, 32, Qt::red);
    EXPECT_TRUE(chart.isHidden()) << "no values yet";
    chart.setValues({40, 60});
    EXPECT_FALSE(chart.isHidden());
    chart.setValues({40});
    EXPECT_TRUE(chart.isHidden());
    EXPECT_EQ(chart.height(), 32);
}

TEST(SparklineTest, AnAreaStandsOnTheFixedPercentScale) {
    Sparkline chart(Sparkline::Look::percentArea, 26, Qt::blue);
    // 1 point is left above the scale: 25% reaches up to 19.75 points from the top.
    chart.setValues({25, 25, 25});
    QImage image = picture(chart, 100);
    // The scale takes 25 of the 26 points, so the edge lies at 26 - 0.25 * 25 = 19.75: row 17 is
    // above it, rows 21 and 25 are inside the fill.
    EXPECT_TRUE(isWhite(image, 50, 17));
    EXPECT_FALSE(isWhite(image, 50, 21));
    EXPECT_FALSE(isWhite(image, 50, 25));

    chart.setValues({100, 250, 100});
    image = picture(chart, 100);
    EXPECT_FALSE(isWhite(image, 50, 2)) << "a value over 100 fills to the top, and no further";
    EXPECT_TRUE(isWhite(image, 50, 0));

    chart.setValues({0, unread, -20});
    image = picture(chart, 100);
    for (int x : {5, 50, 95})
        EXPECT_TRUE(isWhite(image, x, 24)) << "nothing below 0: x " << x;
}

TEST(SparklineTest, ALineTakesItsScaleFromItsValues) {
    Sparkline chart(Sparkline::Look::line, 32, Qt::red);
    chart.setValues({10, 20});
    const QImage low = picture(chart, 101);
    // From the bottom left to the top right, 2 points in from the top and bottom.
    EXPECT_FALSE(isWhite(low, 2, 30));
    EXPECT_FALSE(isWhite(low, 99, 2));
    EXPECT_TRUE(isWhite(low, 2, 2));

    chart.setValues({1000, 2000});
    // The lowest and highest values map to the same two heights whatever their size, so both
    // pictures must match pixel for pixel.
    EXPECT_EQ(picture(chart, 101), low) << "the same shape on another range";

    // Equal values leave a spread of 0, which cannot be divided by, so they need a place of their
    // own: row 16 of 32.
    chart.setValues({7, 7, 7});
    const QImage flat = picture(chart, 101);
    EXPECT_FALSE(isWhite(flat, 50, 16)) << "a flat run sits in the middle";
    EXPECT_TRUE(isWhite(flat, 50, 4));
    EXPECT_TRUE(isWhite(flat, 50, 28));
}

} // namespace
} // namespace corvella
