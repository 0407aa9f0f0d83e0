#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The processor's performance levels (performance and efficiency cores), as discovered once per
// process, and the per-core labels and summary that go beside the per-core loads. A machine
// without levels has one flat level.
struct CPUTopology {
    struct Level {
        // The platform's number of the level, 0 upward; also its identity.
        int index = 0;
        // The platform's name of the level ("Cores" in a flat topology).
        std::string name;
        // Logical processors in the level, never negative.
        int coreCount = 0;

        int id() const { return index; }
        // The first character of the name, upper-cased; empty for an empty name.
        std::string symbol() const;

        bool operator==(const Level&) const = default;
    };

    // In discovery order (level 0 first).
    std::vector<Level> levels;

    // One level {0, "Cores", coreCount}.
    static CPUTopology flat(int coreCount);

    bool hasClusters() const { return levels.size() > 1; }
    // One label per logical processor, in the host's processor order: "E1", "E2", "P1" … with
    // levels; "1", "2" … with one level; empty without a level.
    std::vector<std::string> coreLabels() const;
    // The level of each logical processor, in the host's processor order.
    std::vector<Level> coreLevels() const;
    // "8 cores" with fewer than two levels; else "2 Efficiency · 4 Performance".
    std::string summary() const;

    bool operator==(const CPUTopology&) const = default;

private:
    struct Slot {
        const Level* level;
        int position;
    };
    // Highest index first (a stable sort), each level giving positions 0 … coreCount − 1: the
    // host numbers the efficiency processors, the highest level, first.
    std::vector<Slot> assignment() const;
};

// The named integer and text values of the system-control interface that topology discovery asks
// for: "hw.logicalcpu", "hw.nperflevels", "hw.perflevel<i>.logicalcpu" and "hw.perflevel<i>.name".
class Sysctl {
public:
    virtual ~Sysctl() = default;
    virtual std::optional<std::int64_t> integer(const std::string& name) const = 0;
    virtual std::optional<std::string> text(const std::string& name) const = 0;
};

// The topology the system control values describe: the levels of "hw.nperflevels" (two or
// more) that have at least one processor, else one flat level of "hw.logicalcpu" processors, or
// of `fallbackCoreCount` when that cannot be read.
CPUTopology discoverTopology(const Sysctl& sysctl, int fallbackCoreCount);

} // namespace corvella
