#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::ProcessFiles {

// The processor time of a process in clock ticks, from /proc/<pid>/stat.
struct ProcessorTicks {
    std::uint64_t user = 0;   // field 14, utime
    std::uint64_t system = 0; // field 15, stime

    bool operator==(const ProcessorTicks&) const = default;
};

// The user and system ticks of a /proc/<pid>/stat line. The command name in parentheses may hold
// spaces and ")" itself, so the fields are counted from the last ")". Absent for a malformed line.
std::optional<ProcessorTicks> processorTicks(std::string_view stat);

// When the process started, in clock ticks after boot: field 22 (starttime) of a /proc/<pid>/stat
// line, counted from the last ")" like `processorTicks`. Absent for a malformed line.
std::optional<std::uint64_t> startTicks(std::string_view stat);

// The memory a process holds for itself, from /proc/<pid>/status: its anonymous and shared resident
// memory and what it has in swap (RssAnon + RssShmem + VmSwap, each "<n> kB"), in bytes. A missing
// line counts 0; absent when none of the three is there (a kernel thread, or a malformed text).
std::optional<std::uint64_t> footprintBytes(std::string_view status);

// The resident pages of /proc/<pid>/statm (its second field); absent for a malformed text.
std::optional<std::uint64_t> residentPages(std::string_view statm);

// The resident pages of a /proc/<pid>/stat line: field 24 (rss), the same count statm gives,
// counted from the last ")" like `processorTicks`. Absent for a malformed line.
std::optional<std::uint64_t> statResidentPages(std::string_view stat);

// The name in /proc/<pid>/comm without its line break; absent when empty.
std::optional<std::string> commandName(std::string_view comm);

// Clock ticks as nanoseconds at `ticksPerSecond` (at least 1), without overflowing on the way.
std::uint64_t nanoseconds(std::uint64_t ticks, std::uint64_t ticksPerSecond);

} // namespace corvella::ProcessFiles
