#include "CorvellaCore/System/ProcessListSampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvella {
namespace {

Date at(double seconds) {
    return Date::fromSecondsSince1970(1'700'000'000 + seconds);
}

constexpr std::uint64_t second = 1'000'000'000;

TEST(ProcessListSamplerTest, SharesAreMeasuredAgainstThePreviousListing) {
    ProcessListSampler sampler;
    // The first listing: every share 0, real memory, names or "pid <id>".
    const std::vector<ProcessUsage> first = sampler.sample(
        {{7, 10 * second, 104'857'600, "init"}, {9, 0, 0, std::nullopt}, {0, 5, 5, "kernel"}}, at(0), 4);
    EXPECT_EQ(first, (std::vector<ProcessUsage>{{7, "init", 0, 100}, {9, "pid 9", 0, 0}}));

    // 4 s of processor time over 2 s on 4 processors: half the machine. A new process: 0.
    const std::vector<ProcessUsage> second_ = sampler.sample(
        {{9, second / 2, 0, "worker"}, {7, 14 * second, 104'857'600, "init"}, {12, 99 * second, 0, "new"}},
        at(2), 4);
    EXPECT_EQ(second_,
              (std::vector<ProcessUsage>{{9, "worker", 6.25, 0}, {7, "init", 50, 100}, {12, "new", 0, 0}}));
}

TEST(ProcessListSamplerTest, EdgeCasesOfTheInterval) {
    struct Case {
        std::string name;
        double secondsBetween;
        std::uint64_t before, after;
        int processors;
        double expected;
    };
    const Case cases[] = {
        {"0.05 s counts as 0.1 s", 0.05, 0, second / 100, 1, 10},
        {"a clock that went back counts as 0.1 s", -5, 0, second / 100, 1, 10},
        {"a reused id whose time is smaller", 2, 50 * second, 1 * second, 1, 0},
        {"no processors counts as one", 1, 0, second / 2, 0, 50},
        {"shares are not clamped", 1, 0, 3 * second, 2, 150},
    };
    for (const Case& c : cases) {
        ProcessListSampler sampler;
        sampler.sample({{5, c.before, 0, "p"}}, at(100), c.processors);
        EXPECT_DOUBLE_EQ(
            sampler.sample({{5, c.after, 0, "p"}}, at(100 + c.secondsBetween), c.processors).at(0).cpuPercent,
            c.expected)
            << c.name;
    }
}

TEST(ProcessListSamplerTest, EachListingReplacesWhatIsRemembered) {
    ProcessListSampler sampler;
    sampler.sample({{5, 50 * second, 0, "old"}}, at(0), 1);
    // The id was reused by a process with less time: 0 now, measured normally from then on.
    EXPECT_EQ(sampler.sample({{5, 1 * second, 0, "new"}}, at(1), 1).at(0).cpuPercent, 0);
    EXPECT_DOUBLE_EQ(sampler.sample({{5, 2 * second, 0, "new"}}, at(2), 1).at(0).cpuPercent, 100);

    // An empty listing forgets every process: the next listing measures none of them.
    EXPECT_TRUE(sampler.sample({}, at(3), 1).empty());
    EXPECT_EQ(sampler.sample({{5, 3 * second, 0, "new"}}, at(4), 1).at(0).cpuPercent, 0);
    // And the empty listing's time counts: 1 s since, not 2.
    EXPECT_DOUBLE_EQ(sampler.sample({{5, 4 * second, 0, "new"}}, at(5), 1).at(0).cpuPercent, 100);
}

} // namespace
} // namespace corvella
