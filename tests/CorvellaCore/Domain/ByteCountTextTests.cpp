#include "CorvellaCore/Domain/ByteCountText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace corvella {
namespace {

TEST(ByteCountTextTest, UnitBoundariesAndRounding) {
    const struct {
        std::int64_t bytes;
        const char* expected;
    } cases[] = {
        // Nothing, or less than nothing, is zero kilobytes.
        {std::numeric_limits<std::int64_t>::min(), "0 KB"},
        {-1, "0 KB"},
        {0, "0 KB"},
        // Something below a kilobyte is never written as nothing.
        {1, "1 KB"},
        {999, "1 KB"},
        {1'000, "1 KB"},
        {1'499, "1 KB"},
        {1'500, "2 KB"},
        {999'499, "999 KB"},
        // Rounding up to 1000 KB moves to the next unit.
        {999'500, "1 MB"},
        {1'000'000, "1 MB"},
        {1'049'999, "1 MB"},
        {1'050'000, "1.1 MB"},
        {12'345'678, "12.3 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'000'000'000, "1 GB"},
        {1'200'000'000, "1.2 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'005'000'000, "1.01 GB"},
        {1'050'000'000, "1.05 GB"},
        {999'994'999'999, "999.99 GB"},
        {999'995'000'000, "1 TB"},
        {1'000'000'000'000, "1 TB"},
        {2'500'000'000'000, "2.5 TB"},
        // Beyond the terabytes the unit stays TB, without grouping.
        {1'234'000'000'000'000, "1234 TB"},
        {std::numeric_limits<std::int64_t>::max(), "9223372.04 TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ByteCountText::format(c.bytes), c.expected);
    }
}

} // namespace
} // namespace corvella
