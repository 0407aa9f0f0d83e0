// The count handed to tr("%n"): as it is while it fits an int, the largest int beyond.
#include "CorvellaApp/Widgets/PluralCount.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace corvella {
namespace {

TEST(PluralCountTest, KeepsACountThatFitsAndStopsAtTheLargestIntBeyond) {
    constexpr int most = std::numeric_limits<int>::max();
    EXPECT_EQ(pluralCount(std::int64_t{0}), 0);
    EXPECT_EQ(pluralCount(std::int64_t{1}), 1);
    EXPECT_EQ(pluralCount(std::int64_t{most}), most);
    EXPECT_EQ(pluralCount(std::int64_t{most} + 1), most);
    EXPECT_EQ(pluralCount(std::numeric_limits<std::int64_t>::max()), most);
    // Sizes are unsigned: a size past every int is still the largest int, never a wrapped one.
    EXPECT_EQ(pluralCount(std::size_t{12}), 12);
    EXPECT_EQ(pluralCount(std::size_t{1} << 32), most);
    EXPECT_EQ(pluralCount(std::numeric_limits<std::size_t>::max()), most);
}

} // namespace
} // namespace corvella
