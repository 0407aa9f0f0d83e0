/*
 * Checks that a download is old only once more than the given number of days has passed, each
 * counted as 86400 seconds: exactly 30 days is not old, one second more is.
 */
#include "CorvellaCore/Cleanup/OldDownloads.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(OldDownloadsTest, IsOldOnlyPastTheWholeDays) {
    const Date now{1'800'000'000.0};
    const struct {
        double secondsAgo;
        int days;
        bool old;
    } cases[] = {
        {30 * 86400.0, 30, false},
        {30 * 86400.0 + 1, 30, true},
        {7 * 86400.0 - 1, 7, false},
        {0, 0, false},
        {-86400.0 * 400, 180, false}, // dated in the future
        {181 * 86400.0, 180, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OldDownloads::isOld(now.addingSeconds(-c.secondsAgo), c.days, now), c.old)
            << c.secondsAgo << " s, " << c.days << " days";
    // Pins the order of the choices too.
    EXPECT_EQ(OldDownloads::ageChoices, (std::array<int, 4>{7, 30, 90, 180}));
}

} // namespace
} // namespace corvella
