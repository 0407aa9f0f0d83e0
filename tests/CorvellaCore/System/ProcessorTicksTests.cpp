#include "CorvellaCore/System/ProcessorTicks.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

TEST(ProcessorTicksTest, ReadsTheSumsOfProcStat) {
    // user nice system idle iowait irq softirq steal guest guest_nice: guest time is inside user
    // time already, idle and iowait are not busy.
    const auto counts = parseProcessorTicks("cpu  10 20 30 400 50 6 7 8 99 99\n"
                                            "cpu0 5 0 5 90 10 0 0 0 0 0\n"
                                            "cpu1 1 2 3 4\n"
                                            "intr 12345 0 0\n"
                                            "ctxt 99\n"
                                            "btime 1700000000\n");
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->all, (ProcessorTicks{81, 531}));
    EXPECT_EQ(counts->perProcessor, (std::vector<ProcessorTicks>{{10, 110}, {6, 10}}));
}

TEST(ProcessorTicksTest, DamagedTextGivesNoReadingOrSkipsTheLine) {
    struct Case {
        std::string text;
        std::optional<ProcessorTickCounts> expected;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"cpu  a b c d\n", std::nullopt},
        {"cpu  1 2 3\n", std::nullopt},                 // fewer than four counters
        {"cpu0 1 2 3 4\ncpu1 1 2 3 4\n", std::nullopt}, // no line for all processors
        {"cpu  1 2 3 4\ncpu0 1 2 x 4\n", ProcessorTickCounts{{6, 10}, {}}},
        {"cpu  1 2 3 4\ncpufreq 1 2 3 4\ncpu0 1 2 3 4", ProcessorTickCounts{{6, 10}, {{6, 10}}}},
        {"cpu  -1 2 3 4\n", std::nullopt},
        {"cpu  18446744073709551616 0 0 0\n", std::nullopt}, // past 64 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseProcessorTicks(c.text), c.expected) << c.text;
}

TEST(ProcessorTicksTest, LoadBetweenTwoReadings) {
    // 100 of 400 ticks busy.
    EXPECT_DOUBLE_EQ(processorLoadPercent({100, 1000}, {200, 1400}), 25.0);
    // No tick passed, or counters that went backwards (reset or wrapped), give 0, not a huge load.
    EXPECT_EQ(processorLoadPercent({100, 1000}, {100, 1000}), 0.0);
    EXPECT_EQ(processorLoadPercent({500, 1000}, {400, 1100}), 0.0);
    EXPECT_EQ(processorLoadPercent({500, 1000}, {600, 900}), 0.0);
    // Idle counters that went backwards cannot make the load pass 100.
    EXPECT_EQ(processorLoadPercent({0, 1000}, {300, 1100}), 100.0);
}

TEST(ProcessorTicksTest, LoadNeedsAComparablePreviousReading) {
    const ProcessorTickCounts before{{100, 1000}, {{50, 500}, {50, 500}}};
    const ProcessorTickCounts after{{200, 1400}, {{150, 600}, {50, 800}}};

    // The first reading: zeros, one per processor.
    EXPECT_EQ(processorLoad(std::nullopt, before), (ProcessorLoad{0, {0, 0}}));
    // The overall load comes from the counters of all processors, so each weighs by its ticks.
    EXPECT_EQ(processorLoad(before, after), (ProcessorLoad{25, {100, 0}}));
    // A processor came online: zeros again for this one reading.
    const ProcessorTickCounts threeProcessors{{300, 1800}, {{150, 600}, {50, 800}, {100, 400}}};
    EXPECT_EQ(processorLoad(after, threeProcessors), (ProcessorLoad{0, {0, 0, 0}}));
}

} // namespace
} // namespace corvella
