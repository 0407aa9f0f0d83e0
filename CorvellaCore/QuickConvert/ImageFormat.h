#pragma once

#include "CorvellaCore/Domain/EnumText.h"

namespace corvella {

// The picture formats that conversion writes; the value of the conversion setting.
enum class ImageFormat { webp, avif, heic, jpeg, png };

template <> struct EnumText<ImageFormat> {
    static constexpr std::array cases{
        std::pair{ImageFormat::webp, std::string_view("webp")},
        std::pair{ImageFormat::avif, std::string_view("avif")},
        std::pair{ImageFormat::heic, std::string_view("heic")},
        std::pair{ImageFormat::jpeg, std::string_view("jpeg")},
        std::pair{ImageFormat::png, std::string_view("png")},
    };
};

} // namespace corvella
