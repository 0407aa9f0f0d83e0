/*
 * Pins down the arithmetic and text forms of a single color and of the contrast between two. The
 * color tests go from making a color out of integers, fractions or hex text to writing it in five
 * formats, as HSL and as relative luminance. The contrast tests cover the ratio, its shown text
 * and the four pass levels taken from it. Many tests are tables that run one check per row, so a
 * new case is usually one more row. One test depends on the machine: it needs an installed locale
 * with a decimal comma and is skipped without one.
 */
#include "CorvellaCore/ColorPicker/ContrastCheck.h"
#include "CorvellaCore/ColorPicker/PickedColor.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

const PickedColor brandBlue(0x33, 0x52, 0xD6);
const PickedColor white(255, 255, 255);
const PickedColor black(0, 0, 0);

} // namespace

TEST(PickedColorTest, IntegerComponentsAreClamped) {
    // Values are clamped, not wrapped: cut to eight bits, 300 would become 44 and -5 would become
    // 251.
    EXPECT_EQ(PickedColor(300, -5, 128), PickedColor(255, 0, 128));
    EXPECT_EQ(PickedColor(300, -5, 128).red, 255);
    EXPECT_EQ(PickedColor(300, -5, 128).green, 0);
}

TEST(PickedColorTest, UnitComponentsRoundHalfAwayFromZeroAndClamp) {
    // 0.5 * 255 is 127.5, which rounds up to 128. The other two lie outside 0 to 1 and end at the
    // limits.
    EXPECT_EQ(PickedColor::fromComponents(0.5, -0.1, 1.2), PickedColor(128, 0, 255));
    EXPECT_EQ(PickedColor::fromComponents(0.5 / 255.0, 0.49 / 255.0, 1.0), PickedColor(1, 0, 255));
    // Three decimals are enough to get a color back: 0.322 * 255 = 82.11 gives 82, and 0.839 * 255
    // = 213.9 gives 214.
    EXPECT_EQ(PickedColor::fromComponents(0.2, 0.322, 0.839), brandBlue);
}

TEST(PickedColorTest, NonFiniteUnitComponentsGiveZeroOrClamp) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison, so limits alone may not catch it, and converting NaN or
    // a far too large double to an integer is undefined in C++. These inputs have to be settled
    // before any such conversion.
    EXPECT_EQ(PickedColor::fromComponents(nan, inf, -inf), PickedColor(0, 255, 0));
    EXPECT_EQ(PickedColor::fromComponents(1e300, -1e300, std::numeric_limits<double>::max()),
              PickedColor(255, 0, 255));
}

TEST(PickedColorTest, HexParsing) {
    struct Case {
        std::string text;
        std::optional<PickedColor> expected;
    };
    // Accepted are exactly six hex digits with at most one leading "#". Spaces, a plus sign and
    // "0x" are listed because common number parsers such as strtol let them through.
    const std::vector<Case> cases = {
        {"#3352D6", brandBlue},     {"3352d6", brandBlue},       {"#3352d6", brandBlue},
        {"#000000", black},         {"FFFFFF", white},           {"#FFF", std::nullopt},
        {"", std::nullopt},         {"#", std::nullopt},         {"##3352D", std::nullopt},
        {" #3352D6", std::nullopt}, {"#3352D6 ", std::nullopt},  {"0x3352D6", std::nullopt},
        {"#3352G6", std::nullopt},  {"#3352D6AA", std::nullopt}, {"+3352D6", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickedColor::fromHex(c.text), c.expected) << "text: '" << c.text << "'";
}

TEST(PickedColorTest, HexText) {
    // Each component takes two digits, so 10 is written 0A; without the padding the text could not
    // be read back.
    EXPECT_EQ(PickedColor(10, 0, 255).hex(), "#0A00FF");
    EXPECT_EQ(brandBlue.hex(), "#3352D6");
    EXPECT_EQ(PickedColor::fromHex("abcdef")->hex(), "#ABCDEF");
}

TEST(PickedColorTest, TextInEveryFormat) {
    struct Case {
        PickedColor color;
        ColorFormat format;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {brandBlue, ColorFormat::hex, "#3352D6"},
        {brandBlue, ColorFormat::rgb, "rgb(51, 82, 214)"},
        {brandBlue, ColorFormat::hsl, "hsl(229, 67%, 52%)"},
        {brandBlue, ColorFormat::swiftUI, "Color(red: 0.200, green: 0.322, blue: 0.839)"},
        {brandBlue, ColorFormat::nsColor, "NSColor(srgbRed: 0.200, green: 0.322, blue: 0.839, alpha: 1)"},
        {black, ColorFormat::rgb, "rgb(0, 0, 0)"},
        {white, ColorFormat::swiftUI, "Color(red: 1.000, green: 1.000, blue: 1.000)"},
        {black, ColorFormat::nsColor, "NSColor(srgbRed: 0.000, green: 0.000, blue: 0.000, alpha: 1)"},
        {white, ColorFormat::hsl, "hsl(0, 0%, 100%)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.string(c.format), c.expected) << c.color.hex() << " as " << toString(c.format);
}

TEST(PickedColorTest, DecimalTextsIgnoreTheProcessLocale) {
    // Under a locale with a decimal comma, printf-style formatting would write 0,200, which is
    // neither valid Swift nor the expected ratio text.
    test::ScopedCommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    EXPECT_EQ(PickedColor(0x33, 0x52, 0xD6).string(ColorFormat::swiftUI),
              "Color(red: 0.200, green: 0.322, blue: 0.839)");
    EXPECT_EQ(ContrastCheck(PickedColor(0x76, 0x76, 0x76), PickedColor(255, 255, 255)).text(), "4.54:1");
}

TEST(PickedColorTest, Hsl) {
    struct Case {
        std::string hex;
        PickedColor::Hsl expected;
    };
    // For #3352D6 the largest component is 214 and the smallest 51. Lightness is 265 / 510 = 52%,
    // saturation 163 / (510 - 265) = 67%, and hue 60 * (4 + (51 - 82) / 163) = 228.6, so 229.
    // Grays have no spread between components; hue and saturation are then 0, which also avoids
    // dividing by zero.
    const std::vector<Case> cases = {
        {"#808080", {0, 0, 50}},     {"#FFFFFF", {0, 0, 100}},
        {"#000000", {0, 0, 0}},      {"#FF00FF", {300, 100, 50}},
        {"#010203", {210, 50, 1}},   {"#FF0001", {0, 100, 50}}, // 359.76 rounds to 360 and wraps to 0
        {"#FF0000", {0, 100, 50}},   {"#00FF00", {120, 100, 50}},
        {"#0000FF", {240, 100, 50}}, {"#FFFF00", {60, 100, 50}}, // red and green tie: the red sector wins
        {"#3352D6", {229, 67, 52}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickedColor::fromHex(c.hex)->hsl(), c.expected) << c.hex;
}

TEST(PickedColorTest, RelativeLuminanceSpansZeroToOne) {
    EXPECT_DOUBLE_EQ(black.relativeLuminance(), 0.0);
    EXPECT_DOUBLE_EQ(white.relativeLuminance(), 1.0);
    // Just below and above the linear segment's end (10/255 ≈ 0.0392, 11/255 ≈ 0.0431).
    EXPECT_NEAR(PickedColor(10, 10, 10).relativeLuminance(), (10.0 / 255.0) / 12.92, 1e-12);
    // From 11 upward the power curve applies, while 10 still uses the plain division above.
    // Together the two checks fix the side of the switch each value falls on.
    EXPECT_NEAR(PickedColor(11, 11, 11).relativeLuminance(), std::pow((11.0 / 255.0 + 0.055) / 1.055, 2.4),
                1e-12);
}

TEST(ContrastCheckTest, RatiosTextsAndLevels) {
    struct Case {
        std::string first;
        std::string second;
        std::string text;
        bool normalAA, largeAA, normalAAA, largeAAA;
    };
    // The rows sit close to both sides of the bounds: 4.47 and 4.54 around 4.5, 2.99 and 3.03
    // around 3, 6.89 and 7.00 around 7. Normal text at AA and large text at AAA share the bound
    // 4.5, so those two columns agree in each row.
    const std::vector<Case> cases = {
        {"#FFFFFF", "#000000", "21.00:1", true, true, true, true},
        {"#3352D6", "#3352D6", "1.00:1", false, false, false, false},
        {"#777777", "#FFFFFF", "4.47:1", false, true, false, false},
        {"#767676", "#FFFFFF", "4.54:1", true, true, false, true},
        {"#949494", "#FFFFFF", "3.03:1", false, true, false, false},
        {"#959595", "#FFFFFF", "2.99:1", false, false, false, false},
        {"#595959", "#FFFFFF", "7.00:1", true, true, true, true},
        {"#5A5A5A", "#FFFFFF", "6.89:1", true, true, false, true},
    };
    for (const Case& c : cases) {
        const ContrastCheck check(*PickedColor::fromHex(c.first), *PickedColor::fromHex(c.second));
        const ContrastCheck reversed(*PickedColor::fromHex(c.second), *PickedColor::fromHex(c.first));
        SCOPED_TRACE(c.first + " on " + c.second);
        // Compared exactly, with no tolerance: swapping the two colors must give the very same
        // number.
        EXPECT_EQ(check.ratio, reversed.ratio);
        EXPECT_EQ(check.text(), c.text);
        EXPECT_EQ(check.normalTextAA(), c.normalAA);
        EXPECT_EQ(check.largeTextAA(), c.largeAA);
        EXPECT_EQ(check.normalTextAAA(), c.normalAAA);
        EXPECT_EQ(check.largeTextAAA(), c.largeAAA);
    }
}

TEST(ContrastCheckTest, ShownTextNeverExceedsTheTestedRatio) {
    ContrastCheck check(black, white);
    // Overwrites the computed ratio, since text() and the levels read this field when called. The
    // text is cut, not rounded: 4.4999 rounded would show 4.50 beside a failed level.
    check.ratio = 4.4999;
    EXPECT_EQ(check.text(), "4.49:1");
    EXPECT_FALSE(check.normalTextAA());
    // The bounds are inclusive, so exactly 4.5 passes.
    check.ratio = 4.5;
    EXPECT_EQ(check.text(), "4.50:1");
    EXPECT_TRUE(check.normalTextAA());
    EXPECT_TRUE(check.largeTextAAA());
    check.ratio = 6.9999;
    EXPECT_EQ(check.text(), "6.99:1");
    EXPECT_FALSE(check.normalTextAAA());
}

TEST(ContrastCheckTest, FromHexTextsTakesTheTextsAsTheyStand) {
    EXPECT_EQ(ContrastCheck::fromHexTexts("#000000", "#FFFFFF")->text(), "21.00:1");
    // One unreadable text is enough for no result. Shorthand is not expanded and, as the next
    // check shows, a trailing space is not trimmed.
    EXPECT_FALSE(ContrastCheck::fromHexTexts("#FFF", "#FFFFFF"));
    EXPECT_FALSE(ContrastCheck::fromHexTexts("#000000", "#FFFFFF "));
    EXPECT_FALSE(ContrastCheck::fromHexTexts("#00000", "#FFFFFF"));
}

TEST(ColorFormatTest, RawValuesAndLabels) {
    const std::vector<std::pair<std::string, std::string>> expected = {{"hex", "HEX"},
                                                                       {"rgb", "RGB (CSS)"},
                                                                       {"hsl", "HSL (CSS)"},
                                                                       {"swiftUI", "SwiftUI"},
                                                                       {"nsColor", "NSColor"}};
    std::vector<std::pair<std::string, std::string>> actual;
    for (const ColorFormat format : allCases<ColorFormat>())
        actual.emplace_back(toString(format), colorFormatLabel(format));
    // Compares the order as well as the texts, so moving a format within allCases() fails here.
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(fromString<ColorFormat>("swiftUI"), ColorFormat::swiftUI);
    // Only the raw value is read back; "HEX" is the label, and letter case counts.
    EXPECT_FALSE(fromString<ColorFormat>("HEX"));
}
