#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::DeveloperCleanup {

// The number of unavailable simulators in the simulator tool's JSON listing: the top level must be
// an object whose "devices" is an object of arrays; the answer is the sum of their lengths.
// Anything else (not JSON, another shape) gives no answer.
std::optional<std::int64_t> unavailableSimulatorCount(std::string_view json);

// The amount the package manager's dry run says it would free: the first word after
// "would free approximately " on the last non-empty line holding that phrase, looked for from the
// end. When that line has no word after the phrase, no answer (earlier lines are not tried).
std::optional<std::string> brewReclaimable(std::string_view output);

} // namespace corvella::DeveloperCleanup
