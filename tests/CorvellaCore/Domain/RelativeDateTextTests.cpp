/*
 * Checks phrases for a moment relative to a reference date, in English and Vietnamese. The
 * reference is a constant, so results don't depend on when the tests run.
 */
#include "CorvellaCore/Domain/RelativeDateText.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

constexpr Date now{1'765'000'000};
// Held as doubles so that offsets can be fractional, such as a day and a half.
constexpr double minute = 60, hour = 3'600, day = 86'400;

} // namespace

TEST(RelativeDateText, NamesThePastAndTheFutureInEnglishAndVietnamese) {
    struct Case {
        double offset;
        const char* english;
        const char* vietnamese;
    };
    // Negative offsets lie in the past. Partial units are dropped: 320 seconds is "5 minutes ago"
    // and 36 hours is "yesterday". Languages differ in which days have a name, so two days ahead
    // is "in 2 days" but "ngày kia".
    const Case cases[] = {
        {0, "now", "bây giờ"},
        {-30, "30 seconds ago", "30 giây trước"},
        {-5 * minute - 20, "5 minutes ago", "5 phút trước"},
        {-3 * hour, "3 hours ago", "3 giờ trước"},
        {-1.5 * day, "yesterday", "hôm qua"},
        {-3 * day, "3 days ago", "3 ngày trước"},
        {-8 * day, "last week", "tuần trước"},
        {-45 * day, "last month", "tháng trước"},
        {-400 * day, "last year", "năm ngoái"},
        {2 * day, "in 2 days", "ngày kia"},
        {day, "tomorrow", "ngày mai"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RelativeDateText::format(now.addingSeconds(c.offset), now, "en_US"), c.english) << c.offset;
        EXPECT_EQ(RelativeDateText::format(now.addingSeconds(c.offset), now, "vi"), c.vietnamese) << c.offset;
    }
}

TEST(RelativeDateText, AnUnknownOrPosixLocaleFallsBackToEnglish) {
    for (const char* locale : {"", "C", "en"})
        EXPECT_EQ(RelativeDateText::format(now.addingSeconds(-2 * hour), now, locale), "2 hours ago")
            << locale;
}
