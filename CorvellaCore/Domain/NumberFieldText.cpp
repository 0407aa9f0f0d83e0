/*
 * Filters what a number field holds and turns its text into the value to store. The two steps are
 * independent and differ in what they accept: sanitized() keeps number characters of any script,
 * while committed() parses ASCII digits only. A text such as "²" therefore passes the first and
 * commits as the lower bound.
 */
#include "CorvellaCore/Domain/NumberFieldText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>

namespace corvella::NumberFieldText {

std::string sanitized(std::string_view utf8) {
    std::string kept;
    kept.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    std::int32_t offset = 0;
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 character = 0;
        // Moves offset past the character, or past the invalid bytes with a negative result, so
        // the loop advances either way.
        U8_NEXT(bytes, offset, length, character);
        if (character < 0)
            continue;
        const auto category = static_cast<UCharCategory>(u_charType(character));
        if (category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER)
            kept.append(
                utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
    return kept;
}

std::int64_t committed(std::string_view text, std::int64_t lower, std::int64_t upper) {
    // Stays the result unless the whole text parses.
    std::int64_t candidate = lower;
    std::string_view digits = text;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Checked after one sign is removed, so "+-5" and a lone "-" are refused.
    const bool allDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                          [](char c) { return c >= '0' && c <= '9'; });
    if (allDigits) {
        // Parsed with its sign, so the most negative value fits as it does in 64 bits.
        std::string signedText = negative ? "-" : "";
        signedText.append(digits);
        std::int64_t parsed = 0;
        const auto [end, error] =
            std::from_chars(signedText.data(), signedText.data() + signedText.size(), parsed);
        if (error == std::errc() && end == signedText.data() + signedText.size())
            candidate = parsed;
    }
    // Needs lower <= upper. With 1 to 10, "250" gives 10 and "-5" gives 1.
    return std::min(std::max(candidate, lower), upper);
}

} // namespace corvella::NumberFieldText
