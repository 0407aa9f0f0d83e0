#pragma once

#include "CorvellaCore/Domain/EnumText.h"

#include <string_view>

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

// The extension a new file of the format gets, without its dot ("jpg" for JPEG).
constexpr std::string_view fileExtension(ImageFormat format) {
    switch (format) {
    case ImageFormat::webp: return "webp";
    case ImageFormat::avif: return "avif";
    case ImageFormat::heic: return "heic";
    case ImageFormat::jpeg: return "jpg";
    case ImageFormat::png: return "png";
    }
    return {};
}

// The uniform type name of the format.
constexpr std::string_view typeIdentifier(ImageFormat format) {
    switch (format) {
    case ImageFormat::webp: return "org.webmproject.webp";
    case ImageFormat::avif: return "public.avif";
    case ImageFormat::heic: return "public.heic";
    case ImageFormat::jpeg: return "public.jpeg";
    case ImageFormat::png: return "public.png";
    }
    return {};
}

// Whether the format has a lossy quality setting (all but PNG).
constexpr bool usesQuality(ImageFormat format) {
    return format != ImageFormat::png;
}

} // namespace corvella
