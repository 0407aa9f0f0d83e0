/*
 * Has the session write its screen to a temporary PNG, then decodes that file to check its size
 * and colours.
 */
#include "tests/support/DesktopSessionTest.h"

#include "tests/support/TemporaryDirectory.h"

#include <QImage>

#include <set>

namespace corvella::test {

void expectScreenshotShowsTheComposedScreen(DesktopSession& session) {
    const TemporaryDirectory folder;
    const std::filesystem::path png = folder.file("screen.png");
    // A failed ASSERT returns from this function only; the calling test runs on.
    ASSERT_TRUE(session.screenshot(png));
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(png.string()), "PNG"));
    EXPECT_EQ(picture.width(), session.screenWidth());
    EXPECT_EQ(picture.height(), session.screenHeight());
    // The bar or panel and the wallpaper at least: not one colour.
    std::set<QRgb> colours;
    // Looks at every seventh pixel each way, at most 206 by 129 of 1440 by 900, and stops at the
    // second colour.
    for (int y = 0; y < picture.height() && colours.size() < 2; y += 7)
        for (int x = 0; x < picture.width() && colours.size() < 2; x += 7)
            colours.insert(picture.pixel(x, y));
    EXPECT_GE(colours.size(), 2u);
}

} // namespace corvella::test
