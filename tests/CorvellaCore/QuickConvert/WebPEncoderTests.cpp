#include "CorvellaCore/QuickConvert/WebPEncoder.h"

#include <webp/decode.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace corvella {
namespace {

RgbaImage checkerWithAlpha() {
    RgbaImage image{6, 4, {}};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t alpha = x == 0 ? 0 : (x == 1 ? 128 : 255);
            image.pixels.insert(image.pixels.end(), {static_cast<std::uint8_t>(40 * x), static_cast<std::uint8_t>(60 * y),
                                                     200, alpha});
        }
    return image;
}

std::string chunkOf(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 16 ? std::string(bytes.begin() + 12, bytes.begin() + 16) : std::string();
}

TEST(WebPEncoderTest, EmptyOrOversizedPicturesGiveNothing) {
    EXPECT_EQ(WebPEncoder::encode(RgbaImage{}, 85), std::nullopt);
    EXPECT_EQ(WebPEncoder::encode(RgbaImage{0, 5, {}}, std::nullopt), std::nullopt);
    // Short pixel data is refused rather than read past its end.
    EXPECT_EQ(WebPEncoder::encode(RgbaImage{4, 4, std::vector<std::uint8_t>(10)}, 85), std::nullopt);

    EXPECT_TRUE(WebPEncoder::fitsEncoder(16383, 16383));
    EXPECT_FALSE(WebPEncoder::fitsEncoder(60000, 60000));
    EXPECT_FALSE(WebPEncoder::fitsEncoder(INT32_MAX / 4 + 1, 1));
    EXPECT_FALSE(WebPEncoder::fitsEncoder(65536, 8192)); // 65536 × 4 × 8192 = 2^31
    EXPECT_TRUE(WebPEncoder::fitsEncoder(65536, 8191));
}

TEST(WebPEncoderTest, LosslessRoundTripIsExactWithTransparentPixelsCleared) {
    const RgbaImage image = checkerWithAlpha();
    const auto bytes = WebPEncoder::encode(image, std::nullopt);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(chunkOf(*bytes), "VP8L");

    int width = 0, height = 0;
    std::uint8_t* decoded = WebPDecodeRGBA(bytes->data(), bytes->size(), &width, &height);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(width, image.width);
    ASSERT_EQ(height, image.height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t alpha = image.pixels[i + 3];
        EXPECT_EQ(decoded[i + 3], alpha);
        for (std::size_t c = 0; c < 3; ++c) {
            if (alpha == 0)
                EXPECT_EQ(decoded[i + c], 0) << i;
            else if (alpha == 255)
                EXPECT_EQ(decoded[i + c], image.pixels[i + c]) << i;
            else
                EXPECT_LE(std::abs(decoded[i + c] - image.pixels[i + c]), 2) << i;
        }
    }
    WebPFree(decoded);
}

TEST(WebPEncoderTest, QualityGivesALossyFileThatKeepsAlpha) {
    const auto bytes = WebPEncoder::encode(checkerWithAlpha(), 85);
    ASSERT_TRUE(bytes);
    // A lossy picture with transparency: the extended header, alpha, then "VP8 ".
    WebPBitstreamFeatures features{};
    ASSERT_EQ(WebPGetFeatures(bytes->data(), bytes->size(), &features), VP8_STATUS_OK);
    EXPECT_EQ(features.format, 1); // lossy
    EXPECT_TRUE(features.has_alpha);

    RgbaImage opaque{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    const auto plain = WebPEncoder::encode(opaque, 85);
    ASSERT_TRUE(plain);
    EXPECT_EQ(chunkOf(*plain), "VP8 ");
}

TEST(WebPEncoderTest, UnpremultiplyRule) {
    std::vector<std::uint8_t> pixels{100, 50, 0, 0, 64, 32, 255, 128, 200, 10, 0, 255, 200, 0, 0, 100};
    WebPEncoder::unpremultiply(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 128, 64, 255, 128, 200, 10, 0, 255, 255, 0, 0, 100}));
}

} // namespace
} // namespace corvella
