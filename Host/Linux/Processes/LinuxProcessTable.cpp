/*
 * Lists processes and reads their processor time, memory and name afresh from the proc folder at
 * each call. The tick rate and page size are asked of the system once, at construction, and turn
 * the kernel's counts into nanoseconds and bytes. A process may end between being listed and being
 * read, so the per-process methods answer with no value instead of failing.
 */
#include "Host/Linux/Processes/LinuxProcessTable.h"

#include "CorvellaCore/System/ProcessFiles.h"
#include "Host/Linux/Files/KernelFile.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace corvella::host {

namespace {

// A small file of /proc read in one go; absent when its process has ended.
std::optional<std::string> readSmallFile(const std::filesystem::path& path) {
    return KernelFile::read(path);
}

// sysconf answers -1 when it cannot tell; the fallback also keeps a zero out of the later
// conversions.
std::uint64_t positive(long value, std::uint64_t fallback) {
    return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
}

} // namespace

LinuxProcessTable::LinuxProcessTable(std::filesystem::path root)
    : root_(std::move(root)), ticksPerSecond_(positive(::sysconf(_SC_CLK_TCK), 100)),
      pageSize_(positive(::sysconf(_SC_PAGESIZE), 4096)) {}

std::vector<std::int32_t> LinuxProcessTable::processIds() const {
    std::vector<std::int32_t> ids;
    std::error_code error;
    // The error forms of the iterator do not throw: an unreadable folder gives an empty list, and
    // an error on the way ends the loop with the ids found so far.
    for (std::filesystem::directory_iterator it(root_ / "proc", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::int32_t pid = 0;
        const auto [last, failure] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (failure == std::errc() && last == name.data() + name.size() && pid > 0)
            ids.push_back(pid);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<ProcessTable::TaskInfo> LinuxProcessTable::taskInfo(std::int32_t pid) const {
    if (pid <= 0)
        return std::nullopt;
    const std::filesystem::path folder = root_ / "proc" / std::to_string(pid);
    // One read: the stat line holds the resident pages as well as the processor time.
    const std::optional<std::string> stat = readSmallFile(folder / "stat");
    if (!stat)
        return std::nullopt;
    const auto ticks = ProcessFiles::processorTicks(*stat);
    const auto pages = ProcessFiles::statResidentPages(*stat);
    if (!ticks || !pages)
        return std::nullopt;
    // For example, 250 user and 50 system ticks at 100 a second give 3000000000 ns, and 1000 pages
    // of 4096 bytes give 4096000 bytes.
    return TaskInfo{ProcessFiles::nanoseconds(ticks->user, ticksPerSecond_) +
                        ProcessFiles::nanoseconds(ticks->system, ticksPerSecond_),
                    *pages * pageSize_};
}

std::optional<std::string> LinuxProcessTable::processName(std::int32_t pid) const {
    if (pid <= 0)
        return std::nullopt;
    const std::optional<std::string> comm = readSmallFile(root_ / "proc" / std::to_string(pid) / "comm");
    return comm ? ProcessFiles::commandName(*comm) : std::nullopt;
}

int LinuxProcessTable::activeProcessorCount() const {
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // The count is at least 1, also when the system cannot tell.
    return online > 0 ? static_cast<int>(online) : 1;
}

} // namespace corvella::host
