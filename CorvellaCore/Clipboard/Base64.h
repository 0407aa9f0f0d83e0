#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::Base64 {

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string encode(std::span<const std::uint8_t> bytes);

// Strict decoding: the text must be whole groups of four characters of the standard alphabet,
// padded with "=" only at the end; anything else (white space, URL-safe letters, missing or
// stray padding, non-zero bits after the last byte) gives no value.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

} // namespace corvella::Base64
