/*
 * Computes the contrast ratio of two colors once, on construction, and formats it for display.
 */
#include "CorvellaCore/ColorPicker/ContrastCheck.h"

#include <array>
#include <charconv>
#include <cmath>

namespace corvella {

ContrastCheck::ContrastCheck(const PickedColor& first, const PickedColor& second)
    : ratio(first.contrastRatio(second)) {}

std::optional<ContrastCheck> ContrastCheck::fromHexTexts(std::string_view first, std::string_view second) {
    const auto firstColor = PickedColor::fromHex(first);
    const auto secondColor = PickedColor::fromHex(second);
    if (!firstColor || !secondColor)
        return std::nullopt;
    return ContrastCheck(*firstColor, *secondColor);
}

std::string ContrastCheck::text() const {
    // Rounding to nearest would show 4.499 as 4.50 although it fails the 4.5 test; this gives
    // 4.49.
    const double shown = std::floor(ratio * 100.0) / 100.0;
    std::array<char, 64> buffer{};
    // to_chars ignores the locale, so the decimal point is always ".".
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), shown, std::chars_format::fixed, 2);
    return std::string(buffer.data(), result.ptr) + ":1";
}

} // namespace corvella
