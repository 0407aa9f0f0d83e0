/*
 * Turns four-byte pixels into WebP bytes with libwebp. The image overload copies its pixels and
 * passes them to the buffer overload, which checks the dimensions and stride, sends each row of a
 * non-opaque picture through premultiplication and back, and hands the result to `encodePicture`.
 * The size check comes first in both, because the later size arithmetic relies on it.
 */
#include "CorvellaCore/QuickConvert/WebPEncoder.h"

#include <webp/encode.h>

#include <algorithm>
#include <climits>

namespace corvella::WebPEncoder {

bool fitsEncoder(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        return false;
    if (width > INT32_MAX / 4)
        return false;
    // Dividing avoids forming the full product: 30000 × 30000 compares 120000 with 2147483647 /
    // 30000 = 71582 and is refused.
    return width * 4 <= INT32_MAX / height;
}

void premultiply(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * alpha + 127) / 255);
    }
}

void unpremultiply(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const unsigned alpha = pixels[i + 3];
        // The colour cannot be recovered at alpha 0, and the division below would be by zero.
        if (alpha == 0) {
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(i), 4, std::uint8_t{0});
            continue;
        }
        // The cap matters when a colour exceeds its alpha: 200 at alpha 100 gives 510, which would
        // wrap to 254 in a byte.
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
    }
}

void roundTripPremultiplied(std::uint8_t* pixels, std::size_t count) {
    for (std::uint8_t* pixel = pixels; pixel != pixels + count * 4; pixel += 4) {
        const unsigned alpha = pixel[3];
        // (c·255 + 127) / 255 and back give c again for an opaque pixel.
        if (alpha == 255)
            continue;
        if (alpha == 0) {
            std::fill_n(pixel, 4, std::uint8_t{0});
            continue;
        }
        for (int c = 0; c < 3; ++c) {
            // Going through 8 bits can shift a colour slightly: 200 at alpha 128 becomes 100, then
            // 199.
            const unsigned premultiplied = (pixel[c] * alpha + 127) / 255;
            pixel[c] = static_cast<std::uint8_t>(std::min(255u, (premultiplied * 255u + alpha / 2) / alpha));
        }
    }
}

namespace {

// The library's one-call encoding, spelled out so that an opaque picture can be handed over
// without its fourth byte being read as alpha.
std::optional<std::vector<std::uint8_t>> encodePicture(const PixelBuffer& buffer, std::optional<int> quality) {
    WebPConfig config;
    WebPPicture picture;
    // Without a quality the 70 costs no detail, since in lossless mode libwebp reads this number
    // as compression effort.
    if (!WebPConfigPreset(&config, WEBP_PRESET_DEFAULT, quality ? static_cast<float>(*quality) : 70.f) ||
        !WebPPictureInit(&picture))
        return std::nullopt;
    config.lossless = quality ? 0 : 1;
    // Must be set before the import, which fills either the ARGB or the YUV planes according to
    // it.
    picture.use_argb = config.lossless;
    picture.width = buffer.width;
    picture.height = buffer.height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;

    const bool rgba = buffer.order == PixelBuffer::Order::rgba;
    int imported = 0;
    if (buffer.opaque)
        imported = rgba ? WebPPictureImportRGBX(&picture, buffer.pixels, buffer.stride)
                        : WebPPictureImportBGRX(&picture, buffer.pixels, buffer.stride);
    else
        imported = rgba ? WebPPictureImportRGBA(&picture, buffer.pixels, buffer.stride)
                        : WebPPictureImportBGRA(&picture, buffer.pixels, buffer.stride);
    const bool encoded = imported && WebPEncode(&config, &picture);
    // The encoded bytes live in `writer`, not in the picture, so the picture can go before the
    // result is checked.
    WebPPictureFree(&picture);
    if (!encoded || writer.size == 0 || writer.mem == nullptr) {
        WebPMemoryWriterClear(&writer);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    return bytes;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode(const PixelBuffer& buffer, std::optional<int> quality) {
    // The order counts: once the size fits, `width * 4` cannot overflow an int.
    if (!buffer.pixels || !fitsEncoder(buffer.width, buffer.height) || buffer.stride < buffer.width * 4)
        return std::nullopt;
    if (!buffer.opaque) {
        // Works row by row so that padding between the rows, when the stride exceeds width × 4, is
        // left alone.
        for (int y = 0; y < buffer.height; ++y)
            roundTripPremultiplied(buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.stride,
                                   static_cast<std::size_t>(buffer.width));
    }
    return encodePicture(buffer, quality);
}

std::optional<std::vector<std::uint8_t>> encode(const RgbaImage& image, std::optional<int> quality) {
    if (!fitsEncoder(image.width, image.height))
        return std::nullopt;
    const std::size_t size = static_cast<std::size_t>(image.width) * 4 * static_cast<std::size_t>(image.height);
    if (image.pixels.size() < size)
        return std::nullopt;
    // One working buffer, as a premultiplied bitmap would hold it, then straightened again.
    std::vector<std::uint8_t> pixels(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(size));
    // The copy absorbs the in-place change, so the caller's image keeps its pixels.
    return encode(PixelBuffer{pixels.data(), image.width, image.height, image.width * 4, PixelBuffer::Order::rgba,
                              false},
                  quality);
}

} // namespace corvella::WebPEncoder
