/*
 * Checks how processor levels are turned into per-core labels, level names and a summary, and how
 * those levels are discovered. The first tests build topologies directly and read them back. The
 * discovery test answers system queries from two in-memory maps and changes them step by step, so
 * each expectation there depends on the edits before it.
 */
#include "CorvellaCore/System/CPUTopology.h"

#include <gtest/gtest.h>

#include <map>

namespace corvella {
namespace {

using Level = CPUTopology::Level;
using Strings = std::vector<std::string>;

std::vector<std::string> levelNames(const std::vector<Level>& levels) {
    std::vector<std::string> names;
    for (const Level& level : levels)
        names.push_back(level.name);
    return names;
}

TEST(CPUTopologyTest, LabelsLevelsAndSummaryFollowTheAssignment) {
    struct Case {
        const char* what;
        CPUTopology topology;
        Strings labels;
        Strings levels;
        std::string summary;
        bool hasClusters;
    };
    // Levels with a higher index come first, so {0, Performance, 4} and {1, Efficiency, 2} start
    // with E1 and E2. Numbering restarts at 1 in each level. With an empty name the summary keeps
    // the spaces on both sides of it, hence the two in a row after "2". A level of no processors
    // adds no labels, yet the topology still has clusters.
    const Case cases[] = {
        {"no level", CPUTopology{}, {}, {}, "0 cores", false},
        {"flat", CPUTopology::flat(3), {"1", "2", "3"}, {"Cores", "Cores", "Cores"}, "3 cores", false},
        {"performance and efficiency: the highest level comes first",
         CPUTopology{{{0, "Performance", 4}, {1, "Efficiency", 2}}},
         {"E1", "E2", "P1", "P2", "P3", "P4"},
         {"Efficiency", "Efficiency", "Performance", "Performance", "Performance", "Performance"},
         "2 Efficiency \u00B7 4 Performance",
         true},
        {"the same index keeps the discovered order",
         CPUTopology{{{1, "alpha", 1}, {1, "beta", 2}}},
         {"A1", "B1", "B2"},
         {"alpha", "beta", "beta"},
         "1 alpha \u00B7 2 beta",
         true},
        {"an empty name gives bare numbers",
         CPUTopology{{{0, "Big", 1}, {1, "", 2}}},
         {"1", "2", "B1"},
         {"", "", "Big"},
         "2  \u00B7 1 Big",
         true},
        {"a level of no processors is left out",
         CPUTopology{{{0, "Performance", 2}, {1, "Efficiency", 0}}},
         {"P1", "P2"},
         {"Performance", "Performance"},
         "2 Performance",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.topology.coreLabels(), c.labels);
        // There is one level per core, not per group, and the list runs parallel to the labels:
        // entry 0 of both describes the same core.
        EXPECT_EQ(levelNames(c.topology.coreLevels()), c.levels);
        EXPECT_EQ(c.topology.summary(), c.summary);
        EXPECT_EQ(c.topology.hasClusters(), c.hasClusters);
    }
}

TEST(CPUTopologyTest, SymbolIsTheFirstCharacterUpperCased) {
    EXPECT_EQ((Level{0, "efficiency", 1}.symbol()), "E");
    EXPECT_EQ((Level{0, "", 1}.symbol()), "");
    // The accented letter takes two bytes in UTF-8, so the symbol must be cut and upper-cased by
    // character; taking one byte would give broken text.
    EXPECT_EQ((Level{0, "\u00E9lan", 1}.symbol()), "\u00C9");
}

// Answers from the maps, with no value for a name that isn't there. A test can therefore simulate
// a missing query by erasing its entry, and the next call sees the change.
class FakeSysctl : public Sysctl {
public:
    std::map<std::string, std::int64_t> integers;
    std::map<std::string, std::string> texts;

    std::optional<std::int64_t> integer(const std::string& name) const override {
        const auto it = integers.find(name);
        return it == integers.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<std::string> text(const std::string& name) const override {
        const auto it = texts.find(name);
        return it == texts.end() ? std::nullopt : std::optional(it->second);
    }
};

TEST(CPUTopologyTest, DiscoveryReadsLevelsOrFallsBackToFlat) {
    FakeSysctl sysctl;
    sysctl.integers = {{"hw.logicalcpu", 6},
                       {"hw.nperflevels", 2},
                       {"hw.perflevel0.logicalcpu", 4},
                       {"hw.perflevel1.logicalcpu", 2}};
    sysctl.texts = {{"hw.perflevel0.name", "Performance"}};
    // Level 1 has a count but no name, so it is called "Level 1" after its index. The fallback
    // count of 1 goes unused because the system reports 6.
    EXPECT_EQ(discoverTopology(sysctl, 1), (CPUTopology{{{0, "Performance", 4}, {1, "Level 1", 2}}}));

    sysctl.integers["hw.nperflevels"] = 1;
    EXPECT_EQ(discoverTopology(sysctl, 1), CPUTopology::flat(6)) << "one level is flat";

    sysctl.integers["hw.nperflevels"] = 2;
    // One level now reports 0 processors and the other reports nothing. With neither usable, the
    // total of 6 gives the flat topology.
    sysctl.integers["hw.perflevel0.logicalcpu"] = 0;
    sysctl.integers.erase("hw.perflevel1.logicalcpu");
    EXPECT_EQ(discoverTopology(sysctl, 1), CPUTopology::flat(6)) << "levels without processors";

    // Without the total as well, the count passed by the caller is the last resort.
    sysctl.integers.erase("hw.logicalcpu");
    EXPECT_EQ(discoverTopology(sysctl, 12), CPUTopology::flat(12)) << "the fallback count";
}

} // namespace
} // namespace corvella
