#pragma once

#include <optional>
#include <string_view>

namespace corvella {

// How short the machine is of memory, from the kernel's pressure stall figures.
enum class MemoryPressureLevel { normal, warning, critical };

namespace MemoryPressure {

// The level of a /proc/pressure/memory text: critical when every task stalled on memory for at
// least 10 % of the last 10 seconds ("full avg10"), a warning when some task did for at least 10 %
// ("some avg10") or all of them for at least 5 %, normal otherwise. Absent for a text without the
// figures.
std::optional<MemoryPressureLevel> level(std::string_view pressureText);

// Whether going from `before` to `now` is news: memory has just started running short, or become
// critical.
bool ranShort(MemoryPressureLevel before, MemoryPressureLevel now);

} // namespace MemoryPressure

} // namespace corvella
