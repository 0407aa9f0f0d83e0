#pragma once

#include "CorvellaCore/Domain/EnumText.h"

#include <string_view>

namespace corvella {

// The text format in which a picked color is copied; the value of the color-picker setting.
enum class ColorFormat { hex, rgb, hsl, swiftUI, nsColor };

template <> struct EnumText<ColorFormat> {
    static constexpr std::array cases{
        std::pair{ColorFormat::hex, std::string_view("hex")},
        std::pair{ColorFormat::rgb, std::string_view("rgb")},
        std::pair{ColorFormat::hsl, std::string_view("hsl")},
        std::pair{ColorFormat::swiftUI, std::string_view("swiftUI")},
        std::pair{ColorFormat::nsColor, std::string_view("nsColor")},
    };
};

// The name of a format in the "Copy as" choice; the same in every language.
constexpr std::string_view colorFormatLabel(ColorFormat format) {
    switch (format) {
    case ColorFormat::hex:
        return "HEX";
    case ColorFormat::rgb:
        return "RGB (CSS)";
    case ColorFormat::hsl:
        return "HSL (CSS)";
    case ColorFormat::swiftUI:
        return "SwiftUI";
    case ColorFormat::nsColor:
        return "NSColor";
    }
    return {};
}

} // namespace corvella
