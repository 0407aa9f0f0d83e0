#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvella::NumberFieldText {

// The rules of a small integer text field that commits on Return or when it loses focus.

// `utf8` with every character removed that is not a number by Unicode's general categories
// (decimal digits of any script, letter numbers, other numbers). Signs, spaces, points and
// letters go; invalid bytes go too.
std::string sanitized(std::string_view utf8);

// The value that committing `text` stores: a decimal 64-bit integer (an optional "+" or "-", then
// ASCII digits only) clamped into [lower, upper]. The empty text, and text that does not parse or
// does not fit 64 bits, give `lower`.
std::int64_t committed(std::string_view text, std::int64_t lower, std::int64_t upper);

} // namespace corvella::NumberFieldText
