#include "CorvellaCore/Domain/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <system_error>

namespace corvella::NumberText {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

locale_t cLocale() {
    // Made once and never freed: it lives as long as the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

std::string formatInteger(std::int64_t value) {
    std::array<char, 24> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    // from_chars accepts a leading "-" itself but no "+"; anything else before the digits is refused.
    std::size_t firstDigit = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    else if (!text.empty() && text.front() == '-')
        firstDigit = 1;
    if (text.size() <= firstDigit || !isDigit(text[firstDigit]))
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string formatShortestDouble(double value) {
    if (!std::isfinite(value)) {
        if (std::isnan(value))
            return "nan";
        return value < 0 ? "-inf" : "inf";
    }
    // Plain digits for the magnitudes that times, sizes and percentages have; an exponent beyond,
    // where plain digits would run to hundreds of characters.
    double magnitude = std::fabs(value);
    bool plain = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer.data(), result.ptr);
    if (plain && text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

std::optional<double> parseDouble(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    // strtod skips leading white space itself; the stored form never has any.
    unsigned char first = static_cast<unsigned char>(text.front());
    if (first == ' ' || (first >= '\t' && first <= '\r'))
        return std::nullopt;
    std::string copy(text); // NUL-terminated; an embedded NUL ends the parse early and is refused
    char* end = nullptr;
    double value = strtod_l(copy.c_str(), &end, cLocale());
    if (end != copy.c_str() + copy.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> toInt64(double value) {
    // 2^63 is exactly representable; every double below it converts without overflow.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

} // namespace corvella::NumberText
