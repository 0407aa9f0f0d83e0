#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// One running application and the memory it holds.
struct AppMemory {
    std::string bundleID;
    std::string name;
    // Summed over the application's processes.
    std::uint64_t bytes = 0;

    bool operator==(const AppMemory&) const = default;
};

// One running application to measure: its process, identifier, name, and the folder it is installed
// in when it has one of its own.
struct RunningAppEntry {
    std::int32_t pid = 0;
    std::string id;
    std::string name;
    std::optional<std::string> path;

    bool operator==(const RunningAppEntry&) const = default;
};

// One process of the machine as the measurement sees it.
struct ProcessFootprint {
    std::int32_t pid = 0;
    // The memory it holds for itself.
    std::uint64_t bytes = 0;
    // The process the system holds responsible for it; absent where the system cannot tell.
    std::optional<std::int32_t> responsiblePid = std::nullopt;
    // Its program; absent when it cannot be read.
    std::optional<std::string> executablePath = std::nullopt;

    bool operator==(const ProcessFootprint&) const = default;
};

// Which applications a memory-pressure notice suggests quitting.
namespace MemoryRelief {

// The shortest time between two notices, in seconds.
inline constexpr double quietPeriod = 1800;
// The smallest footprint ever suggested (decimal bytes).
inline constexpr std::uint64_t minimumBytes = 300'000'000;

// The largest applications of at least `minimumBytes`, leaving out the one in front, the file
// manager and this program; largest first (equal sizes keep their order), at most `limit`.
std::vector<AppMemory> suggestions(const std::vector<AppMemory>& apps, const std::optional<std::string>& frontmost,
                                   std::size_t limit);

// What each application holds, in the order of `apps`: a process is charged to the application
// whose process is responsible for it (itself when the system cannot tell); failing that, to the
// first application whose folder holds its program ("/opt/Foo2/x" is not inside "/opt/Foo").
// Processes with ids of 0 or below, and those charged to no application, count for nothing.
std::vector<AppMemory> charge(const std::vector<RunningAppEntry>& apps,
                              const std::vector<ProcessFootprint>& processes);

// The folder an application is installed in, from its program's path: the folder that holds the
// program, unless that is one that many programs share (such as /usr/bin), where the application
// has no folder of its own.
std::optional<std::string> installFolder(const std::optional<std::string>& executablePath);

// The notice's list of applications: each name, a space and its size, joined with ", ".
std::string noticeItems(const std::vector<AppMemory>& suggested);

} // namespace MemoryRelief

} // namespace corvella
