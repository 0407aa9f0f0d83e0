#pragma once

#include "CorvellaCore/Domain/EnumText.h"

namespace corvella {

// The forms in which a palette is copied out as code.
enum class PaletteExportFormat { css, json, swiftUI, tailwind };

template <> struct EnumText<PaletteExportFormat> {
    static constexpr std::array cases{
        std::pair{PaletteExportFormat::css, std::string_view("css")},
        std::pair{PaletteExportFormat::json, std::string_view("json")},
        std::pair{PaletteExportFormat::swiftUI, std::string_view("swiftUI")},
        std::pair{PaletteExportFormat::tailwind, std::string_view("tailwind")},
    };
};

} // namespace corvella
