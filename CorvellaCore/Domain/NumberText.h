#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::NumberText {

// Number texts that are stored or logged. None of them depends on the C or Qt locale: "." is the
// decimal point and digits are ASCII everywhere.

// Decimal digits with a leading "-" when negative.
std::string formatInteger(std::int64_t value);

// An optional "+" or "-" followed by one or more ASCII digits and nothing else (no blanks),
// within the signed 64-bit range.
std::optional<std::int64_t> parseInteger(std::string_view text);

// The shortest text that reads back as the same double, with "." as the decimal point and ".0"
// after a whole number (1767225600.25 -> "1767225600.25", 1767225600 -> "1767225600.0").
// Very large or very small magnitudes use an exponent ("1e+20"); non-finite values give "inf",
// "-inf" or "nan".
std::string formatShortestDouble(double value);

// The text read as a floating-point number in the C locale; the whole text must be the number
// (an empty text, leading white space or anything after the number gives no value). Infinities
// and NaN are returned as such; callers that make a date or a count from them must check.
std::optional<double> parseDouble(std::string_view text);

// `value` as an integer when it is finite and, truncated toward zero, inside the 64-bit range.
std::optional<std::int64_t> toInt64(double value);

} // namespace corvella::NumberText
