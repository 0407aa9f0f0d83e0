#pragma once

#include "CorvellaCore/Domain/EnumText.h"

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

} // namespace corvella
