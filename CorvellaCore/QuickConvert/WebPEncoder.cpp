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
        if (alpha == 0) {
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(i), 4, std::uint8_t{0});
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>(std::min(255u, (pixels[i + c] * 255u + alpha / 2) / alpha));
    }
}

std::optional<std::vector<std::uint8_t>> encode(const RgbaImage& image, std::optional<int> quality) {
    if (!fitsEncoder(image.width, image.height))
        return std::nullopt;
    const std::size_t size = static_cast<std::size_t>(image.width) * 4 * static_cast<std::size_t>(image.height);
    if (image.pixels.size() < size)
        return std::nullopt;
    // One working buffer, as a premultiplied bitmap would hold it, then straightened again.
    std::vector<std::uint8_t> buffer(image.pixels.begin(), image.pixels.begin() + static_cast<std::ptrdiff_t>(size));
    premultiply(buffer);
    unpremultiply(buffer);

    std::uint8_t* output = nullptr;
    const int stride = image.width * 4;
    const std::size_t written =
        quality ? WebPEncodeRGBA(buffer.data(), image.width, image.height, stride, static_cast<float>(*quality), &output)
                : WebPEncodeLosslessRGBA(buffer.data(), image.width, image.height, stride, &output);
    if (written == 0 || output == nullptr) {
        WebPFree(output);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(output, output + written);
    WebPFree(output);
    return bytes;
}

} // namespace corvella::WebPEncoder
