#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace corvella::KernelText {

// The text without the spaces, tabs and line ends around it, as the kernel's one-value files
// end in a line break.
std::string_view trimmed(std::string_view text);

// A whole decimal number filling the trimmed text; absent for anything else (an empty file, a
// word, a fraction, a number that does not fit).
std::optional<std::int64_t> integer(std::string_view text);
std::optional<std::uint64_t> unsignedInteger(std::string_view text);

} // namespace corvella::KernelText
