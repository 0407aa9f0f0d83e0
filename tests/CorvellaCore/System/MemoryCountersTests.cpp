#include "CorvellaCore/System/MemoryCounters.h"

#include <gtest/gtest.h>

#include <string>

namespace corvella {
namespace {

TEST(MemoryCountersTest, ReadsProcMeminfo) {
    struct Case {
        std::string text;
        std::optional<MemoryCounters> expected;
    };
    const Case cases[] = {
        {"MemTotal:       16384000 kB\nMemFree:  1000 kB\nMemAvailable:    8192000 kB\nCached: 5 kB\n",
         MemoryCounters{16384000, 8192000}},
        // A kernel that does not estimate what is available.
        {"MemTotal: 2048 kB\nMemFree: 1024 kB\n", MemoryCounters{2048, std::nullopt}},
        {"MemFree: 10 kB\n", std::nullopt},
        {"MemTotal: lots kB\nMemAvailable: 10 kB\n", std::nullopt},
        {"", std::nullopt},
        // A damaged estimate is no estimate.
        {"MemTotal: 2048 kB\nMemAvailable: ? kB\n", MemoryCounters{2048, std::nullopt}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseMemoryCounters(c.text), c.expected) << c.text;
}

TEST(MemoryCountersTest, InUseIsTheTotalLessWhatIsAvailable) {
    EXPECT_EQ(memoryInUse({16384000, 8192000}), (MemoryInUse{8000, 16000}));
    // Available above the total never makes the used amount wrap around.
    EXPECT_EQ(memoryInUse({2048, 4096}), (MemoryInUse{0, 2}));
    // Without an estimate nothing counts as in use.
    EXPECT_EQ(memoryInUse({2048, std::nullopt}), (MemoryInUse{0, 2}));
}

} // namespace
} // namespace corvella
