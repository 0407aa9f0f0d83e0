/*
 * Checks two readers of developer tools' output: one counts simulators in a JSON listing, the
 * other takes the reclaimable amount from a Homebrew dry run.
 */
#include "CorvellaCore/Cleanup/DeveloperCleanup.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

// The count adds up the lengths of the lists and does not look into their items: two objects and a
// bare 3 make 3. Zero means a listing that was read and is empty; anything of another shape gives
// no value, even if only one runtime is not a list.
TEST(DeveloperCleanupTest, CountsTheUnavailableSimulatorsOfTheListing) {
    const struct {
        const char* json;
        std::optional<std::int64_t> count;
    } cases[] = {
        {R"({"devices": {"rt.A": [{"udid": "1"}, {"udid": "2"}], "rt.B": [3]}})", 3},
        {R"({"devices": {"rt.A": [], "rt.B": []}})", 0},
        {R"({"devices": {}})", 0},
        {R"({"other": {}})", std::nullopt},
        {R"({"devices": {"rt.A": [1], "rt.B": {"not": "a list"}}})", std::nullopt},
        {R"({"devices": [[1]]})", std::nullopt},
        {R"([{"devices": {}}])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeveloperCleanup::unavailableSimulatorCount(c.json), c.count) << c.json;
}

// The last line with the phrase decides alone, so an unfinished one gives nothing instead of
// falling back to an earlier 10MB. The amount runs to the next white space, which also leaves out
// a carriage return.
TEST(DeveloperCleanupTest, ReadsTheAmountOfTheLastDryRunLineThatNamesOne) {
    const struct {
        const char* output;
        std::optional<std::string> amount;
    } cases[] = {
        {"Would remove: x\n==> This operation would free approximately 1.2GB of disk space.\n", "1.2GB"},
        {"would free approximately 10MB of\nmore\nwould free approximately 3KB\n\n", "3KB"},
        {"would free approximately 10MB here\nthen would free approximately \n", std::nullopt},
        {"would free approximately    7GB\r\n", "7GB"},
        {"Would Free Approximately 1GB", std::nullopt},
        {"nothing to clean", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeveloperCleanup::brewReclaimable(c.output), c.amount) << c.output;
}

} // namespace
} // namespace corvella
