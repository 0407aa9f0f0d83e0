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

// A bitmap of 8-bit sRGB pixels of four bytes each, owned by the caller and worked on in place.
struct PixelBuffer {
    enum class Order {
        rgba, // red, green, blue, alpha
        bgra, // blue, green, red, alpha (a 32-bit 0xAARRGGBB pixel on a little-endian machine)
    };

    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // bytes from one row to the next, at least width × 4
    Order order = Order::rgba;
    // Every pixel is opaque: the fourth byte is ignored and no alpha is written.
    bool opaque = false;
};

namespace WebPEncoder {

// Whether a bitmap of this size fits the encoder's signed 32-bit sizes (width × 4 × height too).
bool fitsEncoder(std::int64_t width, std::int64_t height);

// The bytes of a WebP file: lossy at `quality` (0–100) when given, else lossless. None for an
// empty picture, one too large for the encoder, or when the encoder fails. Fully transparent
// pixels come out as 0,0,0,0; partly transparent ones within 8-bit premultiplication rounding.
std::optional<std::vector<std::uint8_t>> encode(const RgbaImage& image, std::optional<int> quality);

// The same over the caller's pixels, without a copy: a picture with alpha is straightened in
// place (see `roundTripPremultiplied`), so the buffer's content changes.
std::optional<std::vector<std::uint8_t>> encode(const PixelBuffer& buffer, std::optional<int> quality);

// Premultiplies, then un-premultiplies in place, as drawing into a premultiplied bitmap does.
void premultiply(std::vector<std::uint8_t>& pixels);
void unpremultiply(std::vector<std::uint8_t>& pixels);

// Both at once over `count` pixels of four bytes, the alpha last: fully transparent pixels become
// 0,0,0,0, partly transparent ones get their colours back through premultiplication, and opaque
// ones, which the two steps leave as they are, are not touched.
void roundTripPremultiplied(std::uint8_t* pixels, std::size_t count);

} // namespace WebPEncoder

} // namespace corvella
