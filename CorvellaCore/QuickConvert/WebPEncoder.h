#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace corvella {

// A bitmap of 8-bit sRGB pixels, red, green, blue and alpha in that byte order, the alpha not
// premultiplied; one row is width × 4 bytes.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool operator==(const RgbaImage&) const = default;
};

namespace WebPEncoder {

// Whether a bitmap of this size fits the encoder's signed 32-bit sizes (width × 4 × height too).
bool fitsEncoder(std::int64_t width, std::int64_t height);

// The bytes of a WebP file: lossy at `quality` (0–100) when given, else lossless. None for an
// empty picture, one too large for the encoder, or when the encoder fails. Fully transparent
// pixels come out as 0,0,0,0; partly transparent ones within 8-bit premultiplication rounding.
std::optional<std::vector<std::uint8_t>> encode(const RgbaImage& image, std::optional<int> quality);

// Premultiplies, then un-premultiplies in place, as drawing into a premultiplied bitmap does.
void premultiply(std::vector<std::uint8_t>& pixels);
void unpremultiply(std::vector<std::uint8_t>& pixels);

} // namespace WebPEncoder

} // namespace corvella
