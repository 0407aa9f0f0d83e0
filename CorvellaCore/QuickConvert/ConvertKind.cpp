/*
 * Sorts files into pictures and videos by looking their extension up in fixed lists, without
 * opening them. forPath() cuts the extension out of a path and hands it to forExtension(), which
 * lowers its case and searches the lists.
 */
#include "CorvellaCore/QuickConvert/ConvertKind.h"

#include <algorithm>
#include <array>
#include <string>

namespace corvella::ConvertKinds {

namespace {

// Entries must be lower case and without a dot to match. The stated size has to equal the number
// of entries: a larger one would leave empty entries that match an empty extension.
constexpr std::array<std::string_view, 37> imageExtensions{
    "png", "jpg", "jpeg", "jpe", "jfif", "gif", "tif", "tiff", "bmp", "heic", "heif", "hif",
    "webp", "avif", "ico", "icns", "psd", "tga", "exr", "hdr", "jp2", "j2k", "pbm", "pgm",
    "ppm", "pnm", "svg", "dng", "cr2", "cr3", "nef", "nrw", "arw", "orf", "raf", "rw2", "pef",
};
constexpr std::array<std::string_view, 17> movieExtensions{
    "mov", "mp4", "m4v", "avi", "mpg", "mpeg", "mpe", "m2v", "3gp", "3g2", "mkv", "webm", "mts",
    "m2ts", "ts", "wmv", "flv",
};
constexpr std::array<std::string_view, 13> audioExtensions{
    "mp3", "m4a", "wav", "aif", "aiff", "aifc", "aac", "caf", "flac", "m4b", "ogg", "opus", "wma",
};

bool contains(const auto& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

std::optional<ConvertKind> forExtension(std::string_view extension) {
    std::string lower(extension);
    // Only A to Z change, whatever the locale, so the bytes of other characters stay as they are.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    if (contains(imageExtensions, lower))
        return ConvertKind::image;
    if (contains(movieExtensions, lower) || contains(audioExtensions, lower))
        return ConvertKind::video;
    return std::nullopt;
}

std::optional<ConvertKind> forPath(std::string_view path) {
    // Folders are cut off first, so the dot in "a.png/readme" does not count as an extension.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    return forExtension(name.substr(dot + 1));
}

} // namespace corvella::ConvertKinds
