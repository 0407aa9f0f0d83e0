#pragma once

#include "CorvellaCore/System/TemperatureReading.h"
#include "CorvellaCore/System/VolumeUsage.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pure rules of the statistics sampler: each turns what the host reported into the figures of
// a reading. The sampler itself only keeps state and asks the host.
namespace corvella::StatsSampling {

// One logical processor's tick counters as the host reports them, 32 bits each: a counter that
// wraps still gives its true increase, as differences are taken with wrap-around.
struct CoreLoadTicks {
    std::uint32_t user = 0;
    std::uint32_t system = 0;
    std::uint32_t idle = 0;
    std::uint32_t nice = 0;

    bool operator==(const CoreLoadTicks&) const = default;
};

struct CPUUsage {
    double percent = 0;
    std::vector<double> cores;
    // False when there were no earlier counters to measure from, and the figures are only zeros.
    bool measured = false;

    bool operator==(const CPUUsage&) const = default;
};

// The load since `previous`: per processor busy (user + system + nice) over busy + idle, and
// overall the sum of busy over the sum of totals. Without previous counters, or when the number
// of processors changed, every figure is 0 (one 0 per processor of `now`).
CPUUsage cpuLoad(const std::optional<std::vector<CoreLoadTicks>>& previous,
                 const std::vector<CoreLoadTicks>& now);

// The per-processor "cpuN" lines of /proc/stat as load ticks: user; system + irq + softirq +
// steal; idle + iowait; nice; each cut to its low 32 bits. Absent without a cpuN line.
std::optional<std::vector<CoreLoadTicks>> parseCoreLoadTicks(std::string_view procStat);

// The machine's virtual-memory page counts.
struct VMStatistics {
    std::uint64_t internalPages = 0;
    std::uint64_t purgeablePages = 0;
    std::uint64_t wiredPages = 0;
    std::uint64_t compressorPages = 0;
    std::uint64_t externalPages = 0;

    bool operator==(const VMStatistics&) const = default;
};

// Memory figures in MiB.
struct MemoryUsage {
    std::uint64_t used = 0;
    std::uint64_t total = 0;
    std::uint64_t app = 0;
    std::uint64_t wired = 0;
    std::uint64_t compressed = 0;
    std::uint64_t cached = 0;

    bool operator==(const MemoryUsage&) const = default;
};

// app = internal − purgeable (internal alone when purgeable is not smaller), cached = external +
// purgeable; used = app + wired + compressed, each rounded down to MiB first. A page size of 0
// counts as 4096. Without statistics only the total is filled.
MemoryUsage memoryFromVm(std::uint64_t physicalBytes, const std::optional<VMStatistics>& statistics,
                         std::uint64_t pageSize);

// The memory counters of /proc/meminfo as page counts: internal = AnonPages; purgeable = 0;
// wired = Unevictable + KernelStack + PageTables + SUnreclaim; compressor = Zswap, or the
// compressed-swap device's use when there is no zswap figure; external = Cached − Shmem + Buffers.
// Absent without an AnonPages line.
std::optional<VMStatistics> vmStatisticsFromMeminfo(std::string_view procMeminfo, std::uint64_t pageSize,
                                                    std::uint64_t compressedSwapBytes = 0);

// A value of /proc/meminfo in bytes ("MemTotal:  16303420 kB").
std::optional<std::uint64_t> meminfoBytes(std::string_view procMeminfo, std::string_view key);

// The file-system statistics of one mounted volume.
struct FileSystemStats {
    std::uint64_t blocks = 0;
    std::uint64_t blocksAvailable = 0;
    std::uint64_t blockSize = 0;

    bool operator==(const FileSystemStats&) const = default;
};

struct DiskUsage {
    double usedGB = 0;
    double totalGB = 0;

    bool operator==(const DiskUsage&) const = default;
};

// total = blocks × size, used = (blocks − available) × size, in GiB; (0, 0) without statistics.
DiskUsage diskFromStatfs(const std::optional<FileSystemStats>& statistics);

// One mounted volume with the values the host could tell.
struct VolumeResources {
    std::string path;
    std::optional<std::string> name;
    std::optional<std::int64_t> totalCapacity;
    std::optional<std::int64_t> availableCapacityForImportantUsage;
    std::optional<bool> isBrowsable;
    std::optional<bool> isInternal;

    bool operator==(const VolumeResources&) const = default;
};

// The browsable volumes with a size, named by their name or their path's last component, the
// free space 0 when not told; internal volumes first, each group by path byte-wise.
std::vector<VolumeUsage> volumesFrom(const std::vector<VolumeResources>& volumes);

// The name after "Chipset Model:" on the first line that starts with it (spaces and tabs trimmed).
std::optional<std::string> parseChipsetModel(std::string_view displayReport);

// One value of a controller key, or nothing when it cannot be read.
using KeyReader = std::function<std::optional<double>(const std::string& key)>;

// The hottest processor sensor; else the first candidate key reading a finite value above 0.
std::optional<double> cpuTempFrom(const std::vector<TemperatureReading>& readings,
                                  const std::vector<std::string>& candidateKeys, const KeyReader& readKey);

// At most this many fans are asked for.
inline constexpr int maxFanCount = 32;

// "FNum" cut to a whole number (0 to 32, anything else gives no fans), then "F<i>Ac" of each fan;
// a fan that cannot be read, or reads a speed that is not a finite number at least 0, is left out.
std::vector<double> fanRPMs(const KeyReader& readKey);

// Fan speeds kept only when they are finite and not negative.
std::vector<double> plausibleFanSpeeds(const std::vector<double>& speeds);

// Whole seconds from the boot instant to now; 0 when the boot lies in the future.
std::uint64_t uptimeSecs(double bootSeconds, double nowSeconds);

// The memory-pressure level from /proc/pressure/memory: 4 (critical) when the "full" share of the
// last 10 seconds is at least 10 %, 2 (warning) when the "some" share is, else 1. Absent when the
// text has no "some" line.
std::optional<std::int32_t> pressureLevelFromPSI(std::string_view text);

} // namespace corvella::StatsSampling
