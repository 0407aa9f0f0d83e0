#pragma once

#include <cstdint>
#include <optional>

namespace corvella {

// The program's key codes are the virtual key codes of the keyboard it was designed for (0 for A,
// 49 for Space, 53 for Esc...). These map them to and from the Linux input layer's key codes, which
// X11 shifts by 8.
namespace KeyCodes {

std::optional<int> evdevCode(std::uint32_t keyCode);
std::optional<std::uint32_t> fromEvdevCode(int evdevCode);

} // namespace KeyCodes

} // namespace corvella
