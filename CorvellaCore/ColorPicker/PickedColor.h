#pragma once

#include "CorvellaCore/ColorPicker/ColorFormat.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// A color taken from the screen: three 8-bit sRGB components. Every way of making one yields
// components in 0...255.
struct PickedColor {
    std::int64_t red = 0;
    std::int64_t green = 0;
    std::int64_t blue = 0;

    // Black.
    PickedColor() = default;
    // Each component clamped to 0...255.
    PickedColor(std::int64_t red, std::int64_t green, std::int64_t blue);

    // From components on the 0...1 scale: each is multiplied by 255, rounded half away from zero
    // and clamped to 0...255. A component that is not a number counts as 0; infinities clamp.
    static PickedColor fromComponents(double red, double green, double blue);
    // One optional leading "#" followed by exactly six hexadecimal digits of either case; nothing
    // is trimmed. Any other text gives no color.
    static std::optional<PickedColor> fromHex(std::string_view text);

    // "#" and six upper-case hexadecimal digits, e.g. "#3352D6".
    std::string hex() const;
    // The color as text in `format`, with "." as the decimal point whatever the locale.
    std::string string(ColorFormat format) const;

    struct Hsl {
        int hue = 0;        // degrees 0...359
        int saturation = 0; // percent 0...100
        int lightness = 0;  // percent 0...100
        bool operator==(const Hsl&) const = default;
    };
    Hsl hsl() const;

    // The WCAG 2 relative luminance, 0 for black to 1 for white.
    double relativeLuminance() const;
    // 1 to 21, the same whichever color comes first.
    double contrastRatio(const PickedColor& other) const;

    bool operator==(const PickedColor&) const = default;
};

} // namespace corvella

template <> struct std::hash<corvella::PickedColor> {
    std::size_t operator()(const corvella::PickedColor& color) const noexcept {
        return std::hash<std::int64_t>{}((color.red << 16) | (color.green << 8) | color.blue);
    }
};
