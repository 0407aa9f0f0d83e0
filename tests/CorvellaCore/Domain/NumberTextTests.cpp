/*
 * Covers conversion between numbers and text in both directions, plus narrowing a double to a
 * 64-bit integer. Parsing yields an empty optional unless the whole text is a number, and
 * formatting must produce text that parses back to the same value. One test repeats this under a
 * locale with a decimal comma, because stored text must not change with the user's settings.
 */
#include "CorvellaCore/Domain/NumberText.h"
#include "tests/support/CommaLocale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace corvella {
namespace {

// One sign at most, then ASCII digits to the end; spaces, fractions, exponents and hex prefixes
// are refused. Leading zeros are allowed, so "007" is 7. The limits are tested on both sides:
// 9223372036854775807 parses, and one more gives no value instead of wrapping or clamping.
TEST(NumberTextTest, IntegerTextsAcceptASignThenDigitsOnly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    for (const Case& c : std::vector<Case>{{"0", 0},
                                           {"42", 42},
                                           {"+42", 42},
                                           {"-42", -42},
                                           {"007", 7},
                                           {"9223372036854775807", INT64_MAX},
                                           {"-9223372036854775808", INT64_MIN},
                                           {"9223372036854775808", std::nullopt},
                                           {"-9223372036854775809", std::nullopt},
                                           {"", std::nullopt},
                                           {"+", std::nullopt},
                                           {"-", std::nullopt},
                                           {"+-1", std::nullopt},
                                           {"-+1", std::nullopt},
                                           {"--1", std::nullopt},
                                           {" 1", std::nullopt},
                                           {"1 ", std::nullopt},
                                           {"1.0", std::nullopt},
                                           {"1e3", std::nullopt},
                                           {"0x10", std::nullopt},
                                           {"١٢", std::nullopt}}) {
        EXPECT_EQ(NumberText::parseInteger(c.text), c.value) << '"' << c.text << '"';
    }
    // The length is given because a plain C string would end at the NUL and parse as 12. The
    // literal is split so that \0 and 3 are not read as the single octal escape \03.
    EXPECT_EQ(NumberText::parseInteger(std::string_view("12\0"
                                                        "3",
                                                        4)),
              std::nullopt);
    EXPECT_EQ(NumberText::formatInteger(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(NumberText::formatInteger(500), "500");
}

// Whole numbers keep a ".0", so the text still shows a double. 1700000000.0 stays in plain digits
// although 1.7e+09 would be shorter, while 1e20 and 1e-7 use an exponent and get no ".0".
TEST(NumberTextTest, ShortestDoubleTextReadsBackExactly) {
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{1767225600.25, "1767225600.25"},
                                           {1767225600.0, "1767225600.0"},
                                           {1700000000.0, "1700000000.0"},
                                           {0.0, "0.0"},
                                           {-1.5, "-1.5"},
                                           {0.1, "0.1"},
                                           {1767225600.123456, "1767225600.123456"},
                                           {1e20, "1e+20"},
                                           {1e-7, "1e-07"}}) {
        EXPECT_EQ(NumberText::formatShortestDouble(c.value), c.text);
        EXPECT_EQ(NumberText::parseDouble(c.text), c.value) << c.text;
    }
    // Values that lose precision easily: the next double above 1767225600, about 0.00000024 away,
    // a fraction with no finite binary form, the smallest positive double and the largest finite
    // one.
    const double awkward[] = {std::nextafter(1767225600.0, 2e9), 1.0 / 3.0, 5e-324, 1.7976931348623157e308};
    for (double value : awkward)
        EXPECT_EQ(NumberText::parseDouble(NumberText::formatShortestDouble(value)), value);
}

// Leading whitespace is listed in three forms because C functions such as strtod skip it, and here
// it must be refused.
TEST(NumberTextTest, DoubleTextMustBeTheWholeText) {
    for (const char* text : {"", " 1.5", "\t1.5", "\n1.5", "1.5 ", "1.5x", "1,5", "x", "."}) {
        EXPECT_EQ(NumberText::parseDouble(text), std::nullopt) << '"' << text << '"';
    }
    EXPECT_EQ(NumberText::parseDouble("1e3"), 1000.0);
    EXPECT_EQ(NumberText::parseDouble("+2.5"), 2.5);
    // As with integers, the explicit length carries the NUL into the parser, where stopping early
    // would give 1.5.
    EXPECT_EQ(NumberText::parseDouble(std::string_view("1.5\0"
                                                       "7",
                                                       5)),
              std::nullopt);
    // Non-finite values come back as such; callers decide.
    EXPECT_TRUE(std::isinf(*NumberText::parseDouble("1e999")));
    // NaN equals nothing, not even itself, so it cannot be compared with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*NumberText::parseDouble("nan")));
}

TEST(NumberTextTest, TextsIgnoreTheLocalesDecimalComma) {
    test::ScopedCommaLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no locale with a decimal comma can be used here";
    EXPECT_EQ(NumberText::formatShortestDouble(1767225600.25), "1767225600.25");
    EXPECT_EQ(NumberText::parseDouble("1767225600.25"), 1767225600.25);
    // The comma is refused even while it is the locale's own decimal mark.
    EXPECT_EQ(NumberText::parseDouble("1767225600,25"), std::nullopt);
    EXPECT_EQ(NumberText::formatInteger(1234567), "1234567");
}

// Fractions are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. The range is lopsided: -2^63
// fits exactly, but 2^63 does not. Near the top, doubles are 1024 apart, so 9223372036854774784 is
// the largest that fits. INT64_MAX has no exact double and rounds up to 2^63, which makes a
// comparison against it misleading.
TEST(NumberTextTest, DoubleToIntegerOnlyWhenItFits) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        std::optional<std::int64_t> result;
    };
    // The large rows are neighbouring doubles around each limit; NaN and both infinities give no
    // value.
    for (const Case& c : std::vector<Case>{{0.0, 0},
                                           {2.9, 2},
                                           {-2.9, -2},
                                           {-9223372036854775808.0, INT64_MIN},
                                           {9223372036854774784.0, 9223372036854774784},
                                           {9223372036854775808.0, std::nullopt},
                                           {-9223372036854777856.0, std::nullopt},
                                           {inf, std::nullopt},
                                           {-inf, std::nullopt},
                                           {std::nan(""), std::nullopt}}) {
        EXPECT_EQ(NumberText::toInt64(c.value), c.result) << c.value;
    }
}

} // namespace
} // namespace corvella
