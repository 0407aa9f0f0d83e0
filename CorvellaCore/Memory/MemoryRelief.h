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

} // namespace MemoryRelief

} // namespace corvella
