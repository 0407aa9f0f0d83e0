/*
 * Checks that a Linux pressure text becomes a normal, warning or critical level, and which moves
 * between two levels count as running short. The table passes whole texts to level(), while the
 * second test gives ranShort() pairs of levels directly, so the two share no state.
 */
#include "CorvellaCore/System/MemoryPressureLevel.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

// The longer averages stay at 0.00, so a reader that took the wrong field would miss the warning
// and critical rows.
std::string pressure(const char* some, const char* full) {
    return std::string("some avg10=") + some + " avg60=0.00 avg300=0.00 total=12345\nfull avg10=" + full +
           " avg60=0.00 avg300=0.00 total=678\n";
}

TEST(MemoryPressureLevelTest, ReadsTheLevelFromTheTenSecondAverages) {
    struct Case {
        std::string text;
        std::optional<MemoryPressureLevel> expected;
    };
    // Either figure can raise a warning: some at 10.00 with full at 0.00, or full at 5.00 with
    // some at only 6.00. The full line may be absent, but without a finite, non-negative some
    // figure there is no level.
    const Case cases[] = {
        {pressure("0.00", "0.00"), MemoryPressureLevel::normal},
        {pressure("9.99", "4.99"), MemoryPressureLevel::normal},
        {pressure("10.00", "0.00"), MemoryPressureLevel::warning},
        {pressure("6.00", "5.00"), MemoryPressureLevel::warning},
        {pressure("40.00", "10.00"), MemoryPressureLevel::critical},
        {"some avg10=12.50 avg60=1.00 avg300=0.00 total=1\n", MemoryPressureLevel::warning},
        {"", std::nullopt},
        {"full avg10=50.00 avg60=0 avg300=0 total=1\n", std::nullopt},
        {pressure("nan", "0.00"), std::nullopt},
        {pressure("-3", "0.00"), std::nullopt},
        {pressure("1e999", "0.00"), std::nullopt},
        {"something avg10=90.00\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemoryPressure::level(c.text), c.expected) << c.text;
}

TEST(MemoryPressureLevelTest, OnlyARiseIntoShortageIsNews) {
    using enum MemoryPressureLevel;
    EXPECT_TRUE(MemoryPressure::ranShort(normal, warning));
    EXPECT_TRUE(MemoryPressure::ranShort(normal, critical));
    EXPECT_TRUE(MemoryPressure::ranShort(warning, critical));
    EXPECT_FALSE(MemoryPressure::ranShort(warning, warning));
    EXPECT_FALSE(MemoryPressure::ranShort(critical, warning));
    EXPECT_FALSE(MemoryPressure::ranShort(critical, normal));
    EXPECT_FALSE(MemoryPressure::ranShort(normal, normal));
}

} // namespace
} // namespace corvella
