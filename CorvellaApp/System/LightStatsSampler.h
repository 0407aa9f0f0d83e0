#pragma once

#include "CorvellaCore/System/SystemStatsProvider.h"

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// This machine's light reading, from the kernel's files: processor load from the tick counters
// of /proc/stat (since this sampler's previous reading; 0 on its first), memory from
// /proc/meminfo (in use = total less available), the processor temperature from the hardware
// monitors or thermal zones of a known processor sensor (absent when there is none), and the
// battery from /sys/class/power_supply (absent without one). Fields it cannot read hold their
// empty values; it never fails. Each instance keeps its own previous counters.
class LightStatsSampler final : public SystemStatsProvider {
public:
    // `root` is where the kernel's /proc and /sys are found ("/" on a running system).
    explicit LightStatsSampler(std::filesystem::path root = "/");

    SystemStats snapshot() override;
    SystemStats snapshotLight() override { return snapshot(); }

    struct CpuTicks {
        std::uint64_t busy = 0;
        std::uint64_t total = 0;
        bool operator==(const CpuTicks&) const = default;
    };
    // The "cpu" line first, then each "cpuN" line, from the text of /proc/stat.
    static std::vector<CpuTicks> parseProcStat(const std::string& text);
    // Load in percent between two counter readings, 0 when no tick passed.
    static double loadPercent(const CpuTicks& previous, const CpuTicks& current);
    // (used, total) in MiB from the text of /proc/meminfo; nothing when the total is missing.
    struct Memory {
        std::uint64_t usedMB = 0;
        std::uint64_t totalMB = 0;
    };
    static std::optional<Memory> parseMemInfo(const std::string& text);

private:
    void readCpu(SystemStats& stats);
    void readMemory(SystemStats& stats) const;
    void readTemperature(SystemStats& stats) const;
    void readBattery(SystemStats& stats) const;

    std::filesystem::path root_;
    std::mutex mutex_;
    std::vector<CpuTicks> previous_;
};

} // namespace corvella
