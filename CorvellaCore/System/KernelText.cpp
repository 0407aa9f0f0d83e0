/*
 * Strict reading of one-value texts: both integer readers go through one template, which trims the
 * text and then requires the number to fill all that is left.
 */
#include "CorvellaCore/System/KernelText.h"

#include <charconv>
#include <system_error>

namespace corvella::KernelText {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

template <typename T> std::optional<T> number(std::string_view text) {
    text = trimmed(text);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at the first character it cannot use, so "12 kB" and "1.5"
    // are refused only by comparing the end reached with the end of the text.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> integer(std::string_view text) {
    return number<std::int64_t>(text);
}

std::optional<std::uint64_t> unsignedInteger(std::string_view text) {
    return number<std::uint64_t>(text);
}

} // namespace corvella::KernelText
