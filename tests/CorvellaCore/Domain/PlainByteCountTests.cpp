#include "CorvellaCore/Domain/PlainByteCount.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvella;

// The last-run line keeps the system's plain file style on purpose, unlike the cleanup views'
// "0 KB" and "1 KB" for small amounts.
TEST(PlainByteCount, WritesWordsForSmallCountsAndDecimalUnitsAbove) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {500, "500 bytes"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'500, "2 KB"},
        {1'234'567, "1.2 MB"},
        {1'500'000'000, "1.5 GB"},
        {-500, "-500 bytes"},
        {-1'234'567, "-1.2 MB"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372.04 TB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(PlainByteCount::format(bytes), text) << bytes;
}
