#include "CorvellaCore/Extract/ExtractReserve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using namespace corvella;

namespace {

constexpr std::int64_t MiB = std::int64_t(1) << 20;
constexpr std::int64_t GiB = std::int64_t(1) << 30;

TEST(ExtractReserveTest, TheLargerOfOneGiBAndFivePercentOrATenthOfASmallVolume) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {-5, 0},
        // Small volumes keep their last tenth, never more than they hold.
        {64 * MiB, 64 * MiB / 10},
        {2 * GiB, 2 * GiB / 10},
        // From 10 GiB to 20 GiB the floor of 1 GiB holds; beyond, 5% of the volume.
        {10 * GiB, GiB},
        {15 * GiB, GiB},
        {20 * GiB, GiB},
        {500 * GiB, 25 * GiB},
        {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max() / 20},
    };
    for (const auto& [capacity, reserve] : cases)
        EXPECT_EQ(ExtractReserve::forVolume(capacity), reserve) << capacity;
    // Never less on a larger volume.
    std::int64_t last = 0;
    for (std::int64_t capacity = 0; capacity <= 40 * GiB; capacity += 64 * MiB) {
        EXPECT_GE(ExtractReserve::forVolume(capacity), last) << capacity;
        last = ExtractReserve::forVolume(capacity);
    }
}

// Entries (inodes) are kept by the same rule, with a floor of 65,536 of them.
TEST(ExtractReserveTest, EntriesAreKeptLikeSpace) {
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 0},
        {1000, 100},
        {400'000, 40'000},
        {1'000'000, 65'536},
        {10'000'000, 500'000},
    };
    for (const auto& [capacity, reserve] : cases)
        EXPECT_EQ(ExtractReserve::forEntries(capacity), reserve) << capacity;
}

TEST(ExtractReserveTest, ListedSizesFitAboveTheReserveOnly) {
    EXPECT_TRUE(ExtractReserve::fits(4000, 5000, 1000));
    EXPECT_FALSE(ExtractReserve::fits(4001, 5000, 1000));
    EXPECT_TRUE(ExtractReserve::fits(0, 5000, 1000));
    // At or below the reserve nothing fits, not even an empty archive.
    EXPECT_FALSE(ExtractReserve::fits(0, 1000, 1000));
    EXPECT_FALSE(ExtractReserve::fits(0, 10, 1000));
    EXPECT_FALSE(ExtractReserve::fits(std::numeric_limits<std::uint64_t>::max(),
                                      std::numeric_limits<std::int64_t>::max(), 0));
}

TEST(ExtractReserveTest, ARunStopsWhileThreeSpellsAtItsPaceStillFitAboveTheReserve) {
    const std::int64_t reserve = 100 * MiB;
    // Nothing written since the last look: only the reserve itself stops it.
    EXPECT_FALSE(ExtractReserve::mustStop(reserve + 1, reserve, 0));
    EXPECT_TRUE(ExtractReserve::mustStop(reserve, reserve, 0));
    EXPECT_TRUE(ExtractReserve::mustStop(reserve - 1, reserve, 0));
    // 30 MiB left above the reserve: a pace of 9 MiB a spell goes on, 10 MiB stops.
    EXPECT_FALSE(ExtractReserve::mustStop(reserve + 30 * MiB, reserve, 9 * MiB));
    EXPECT_TRUE(ExtractReserve::mustStop(reserve + 30 * MiB, reserve, 10 * MiB));
    // Space freed meanwhile by someone else counts as no writing at all.
    EXPECT_FALSE(ExtractReserve::mustStop(reserve + 30 * MiB, reserve, -50 * MiB));
}

} // namespace
