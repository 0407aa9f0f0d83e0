/*
 * Pins the long and the short label shown for a keep-awake length given in minutes. The first test
 * fixes the wording for each offered length and for two values that are not on offer; the second
 * takes its lengths from KeepAwakePolicy::durations, so it follows that list when it changes.
 */
#include "CorvellaCore/KeepAwake/KeepAwakeDurationText.h"
#include "CorvellaCore/KeepAwake/KeepAwakePolicy.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace corvella {
namespace {

TEST(KeepAwakeDurationTextTest, EveryLengthHasItsLongAndShortLabel) {
    struct Case {
        std::int64_t minutes;
        const char* title;
        const char* shortTitle;
    };
    // 45 and -1 are not offered lengths. Both get the labels of 240, which therefore double as the
    // fallback.
    const std::vector<Case> cases{
        {0, "Until turned off", "\u221E"},
        {15, "15 minutes", "15 min"},
        {30, "30 minutes", "30 min"},
        {60, "1 hour", "1 h"},
        {120, "2 hours", "2 h"},
        {240, "4 hours", "4 h"},
        {45, "4 hours", "4 h"},
        {-1, "4 hours", "4 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(KeepAwakeDurationText::title(c.minutes), c.title);
        EXPECT_EQ(KeepAwakeDurationText::shortTitle(c.minutes), c.shortTitle);
    }
    // The infinity sign is one character: U+221E, three bytes in UTF-8.
    EXPECT_EQ(KeepAwakeDurationText::shortTitle(0), "\xE2\x88\x9E");
}

TEST(KeepAwakeDurationTextTest, TheOfferedLengthsAreDistinctlyLabelled) {
    std::set<std::string> titles;
    std::set<std::string> shortTitles;
    for (std::int64_t minutes : KeepAwakePolicy::durations) {
        titles.insert(KeepAwakeDurationText::title(minutes));
        shortTitles.insert(KeepAwakeDurationText::shortTitle(minutes));
    }
    // A set drops duplicates, so the sizes agree only while no two lengths share a label. Adding
    // 45 without its own text would give it "4 hours" as well: seven lengths, six titles.
    EXPECT_EQ(titles.size(), KeepAwakePolicy::durations.size());
    EXPECT_EQ(shortTitles.size(), KeepAwakePolicy::durations.size());
}

} // namespace
} // namespace corvella
