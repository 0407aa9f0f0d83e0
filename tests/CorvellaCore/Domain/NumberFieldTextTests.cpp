#include "CorvellaCore/Domain/NumberFieldText.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

TEST(NumberFieldText, KeepsOnlyTheCharactersThatAreNumbers) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"42", "42"},
        {"1a2", "12"},
        {"-5", "5"},
        {"+7", "7"},
        {" 3.5 ", "35"},
        {"1,000", "1000"},
        {"abc", ""},
        {"\xD9\xA3\xD9\xA4", "\xD9\xA3\xD9\xA4"}, // Arabic-Indic three, four: numbers of another script
        {"\xE2\x85\xA7x", "\xE2\x85\xA7"},        // Roman numeral eight (a letter number)
        {"\xC2\xBD"
         "1",
         "\xC2\xBD"
         "1"},                              // one half (an other number)
        {"4\xEF\xBC\x95", "4\xEF\xBC\x95"}, // a fullwidth five
        {"9\xFF\xFE"
         "8",
         "98"}, // invalid bytes go
        {"\xE1\xBB\x87"
         "12",
         "12"}, // a Vietnamese letter goes
    };
    for (const auto& [typed, shown] : cases)
        EXPECT_EQ(NumberFieldText::sanitized(typed), shown) << typed;
}

TEST(NumberFieldText, CommitsTheParsedNumberClampedAndTheLowerBoundForAnythingElse) {
    struct Case {
        std::string text;
        std::int64_t lower, upper, expected;
    };
    const Case cases[] = {
        {"12", 0, 100, 12},
        {"150", 0, 100, 100},
        {"100", 0, 100, 100},
        {"0", 0, 100, 0},
        {"", 0, 100, 0},
        {"", 1, 28, 1},
        {"007", 0, 100, 7},
        {"+5", 0, 100, 5},
        {"-5", 0, 100, 0},
        {"-5", -10, 10, -5},
        {"-", 0, 100, 0},
        {"+", 3, 100, 3},
        {"1a", 0, 100, 0},
        {" 5", 0, 100, 0},
        {"99999999999999999999", 0, 100, 0}, // twenty nines do not fit 64 bits
        {"9223372036854775807", 0, 100, 100},
        {"9223372036854775808", 0, 100, 0},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min(), 0,
         std::numeric_limits<std::int64_t>::min()},
        {"\xD9\xA3", 0, 100, 0}, // digits of other scripts are no number here
        {"4\xEF\xBC\x95", 0, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFieldText::committed(c.text, c.lower, c.upper), c.expected) << c.text;
}
