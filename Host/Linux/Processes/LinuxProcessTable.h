#pragma once

#include "Host/ProcessTable.h"

#include <filesystem>

namespace corvella::host {

// The processes of this Linux machine from /proc: the numeric folders of /proc in id order; the
// processor time from fields 14 and 15 of /proc/<pid>/stat (user + system clock ticks, so a
// resolution of one tick, 10 ms at the usual 100 ticks a second); the resident memory from field 24
// of the same line (the resident pages) times the page size; the name from /proc/<pid>/comm (at most
// 15 characters, as the kernel keeps it). Processors: those online.
class LinuxProcessTable final : public ProcessTable {
public:
    // `root` is where /proc is found: "/" on a running system, a made-up tree in tests.
    explicit LinuxProcessTable(std::filesystem::path root = "/");

    std::vector<std::int32_t> processIds() const override;
    std::optional<TaskInfo> taskInfo(std::int32_t pid) const override;
    std::optional<std::string> processName(std::int32_t pid) const override;
    int activeProcessorCount() const override;

private:
    std::filesystem::path root_;
    std::uint64_t ticksPerSecond_;
    std::uint64_t pageSize_;
};

} // namespace corvella::host
