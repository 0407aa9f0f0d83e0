#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace corvella {

// Enumerations stored or shown as text specialise `EnumText<E>` with `cases`, every case with its
// exact raw text, in the order the enumeration lists them:
//
//     template <> struct EnumText<ColorFormat> {
//         static constexpr std::array cases{std::pair{ColorFormat::hex, std::string_view("hex")}, ...};
//     };
//
// `toString`, `fromString` and `allCases` then work for it. `fromString` accepts the raw text
// exactly (letter case included) and gives no value for anything else.
template <typename E> struct EnumText;

template <typename E> constexpr std::string_view toString(E value) {
    for (const auto& [candidate, text] : EnumText<E>::cases) {
        if (candidate == value)
            return text;
    }
    return {};
}

template <typename E> constexpr std::optional<E> fromString(std::string_view text) {
    for (const auto& [candidate, raw] : EnumText<E>::cases) {
        if (raw == text)
            return candidate;
    }
    return std::nullopt;
}

template <typename E> constexpr auto allCases() {
    constexpr auto& cases = EnumText<E>::cases;
    std::array<E, cases.size()> result{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        result[i] = cases[i].first;
    return result;
}

} // namespace corvella
