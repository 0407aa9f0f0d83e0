/*
 * Checks the WebP encoder against libwebp itself, for straight RGBA pictures and for raw pixel
 * buffers. An optional quality selects the mode: a number gives a lossy file, nullopt a lossless
 * one. Encoded colors are expected as they look after being premultiplied by alpha and divided
 * back, so the tests cover that arithmetic separately and apply it to the reference too. The
 * helpers build small pictures, lay them out in other byte orders and produce the library's own
 * bytes for an exact comparison.
 */
#include "CorvellaCore/QuickConvert/WebPEncoder.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace corvella {
namespace {

// Gives the three alpha cases in one small picture: column 0 is transparent, column 1 half
// transparent, the others opaque. The colors stay within a byte, at most 40 × 5 = 200 and 60 × 3 =
// 180, and the transparent column has color too, so clearing it can be seen.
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

// A WebP file starts with "RIFF", a four-byte size and "WEBP", so the first chunk's name is in
// bytes 12 to 15. Shorter data gives an empty string instead of reading out of range.
std::string chunkOf(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 16 ? std::string(bytes.begin() + 12, bytes.begin() + 16) : std::string();
}

TEST(WebPEncoderTest, EmptyOrOversizedPicturesGiveNothing) {
    EXPECT_EQ(WebPEncoder::encode(RgbaImage{}, 85), std::nullopt);
    EXPECT_EQ(WebPEncoder::encode(RgbaImage{0, 5, {}}, std::nullopt), std::nullopt);
    // Short pixel data is refused rather than read past its end.
    EXPECT_EQ(WebPEncoder::encode(RgbaImage{4, 4, std::vector<std::uint8_t>(10)}, 85), std::nullopt);

    // The limit is on the total size in bytes, which has to fit a signed 32-bit integer. 16383 × 4
    // × 16383 is about 1.07 billion and fits.
    EXPECT_TRUE(WebPEncoder::fitsEncoder(16383, 16383));
    EXPECT_FALSE(WebPEncoder::fitsEncoder(60000, 60000));
    // Here a single row is already too long: 536870912 pixels of 4 bytes are 2^31, one more than
    // the largest value.
    EXPECT_FALSE(WebPEncoder::fitsEncoder(INT32_MAX / 4 + 1, 1));
    EXPECT_FALSE(WebPEncoder::fitsEncoder(65536, 8192)); // 65536 × 4 × 8192 = 2^31
    // One row less than the case above gives 2^31 - 262144 bytes, which is just inside the limit.
    EXPECT_TRUE(WebPEncoder::fitsEncoder(65536, 8191));
}

TEST(WebPEncoderTest, LosslessRoundTripIsExactWithTransparentPixelsCleared) {
    const RgbaImage image = checkerWithAlpha();
    const auto bytes = WebPEncoder::encode(image, std::nullopt);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(chunkOf(*bytes), "VP8L");

    int width = 0, height = 0;
    // The decoder allocates this buffer, so it has to be released with WebPFree after the last
    // comparison.
    std::uint8_t* decoded = WebPDecodeRGBA(bytes->data(), bytes->size(), &width, &height);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(width, image.width);
    ASSERT_EQ(height, image.height);
    // Each step moves over one pixel of four bytes. Alpha itself must come back exactly; what is
    // expected of the colors depends on it.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t alpha = image.pixels[i + 3];
        EXPECT_EQ(decoded[i + 3], alpha);
        for (std::size_t c = 0; c < 3; ++c) {
            // A transparent pixel loses its color and an opaque one keeps it. In between, the
            // premultiplied color is a whole byte: at alpha 128 there are only about half as many
            // steps as colors, so neighbours fall together and a small difference has to be
            // allowed.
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
    // The features are read from the file instead of using chunkOf, because the first chunk of the
    // extended format does not say whether the picture is lossy.
    ASSERT_EQ(WebPGetFeatures(bytes->data(), bytes->size(), &features), VP8_STATUS_OK);
    EXPECT_EQ(features.format, 1); // lossy
    EXPECT_TRUE(features.has_alpha);

    // Each byte is 255, alpha included, so the file needs no alpha data and begins directly with
    // the lossy chunk. Its name is padded to four letters with a space.
    RgbaImage opaque{8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255)};
    const auto plain = WebPEncoder::encode(opaque, 85);
    ASSERT_TRUE(plain);
    EXPECT_EQ(chunkOf(*plain), "VP8 ");
}

TEST(WebPEncoderTest, UnpremultiplyRule) {
    // Four pixels, one for each branch. Alpha 0 clears the color; at alpha 128, 64 becomes 64 ×
    // 255 / 128 = 127.5, rounded to 128, and 255 is capped; alpha 255 changes nothing; at alpha
    // 100, 200 would become 510 and is capped at 255.
    std::vector<std::uint8_t> pixels{100, 50, 0, 0, 64, 32, 255, 128, 200, 10, 0, 255, 200, 0, 0, 100};
    WebPEncoder::unpremultiply(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 0, 0, 128, 64, 255, 128, 200, 10, 0, 255, 255, 0, 0, 100}));
}

TEST(WebPEncoderTest, OneRoundTripMatchesPremultiplyingThenUnpremultiplying) {
    // Every colour value under every alpha.
    std::vector<std::uint8_t> pixels;
    // This makes 256 × 256 pixels. The other two channels carry the inverted and the halved value,
    // so a mix-up of channels would show as well.
    for (unsigned alpha = 0; alpha < 256; ++alpha)
        for (unsigned value = 0; value < 256; ++value)
            pixels.insert(pixels.end(), {std::uint8_t(value), std::uint8_t(255 - value), std::uint8_t(value / 2),
                                         std::uint8_t(alpha)});
    std::vector<std::uint8_t> expected = pixels;
    WebPEncoder::premultiply(expected);
    WebPEncoder::unpremultiply(expected);
    // The second argument counts pixels, not bytes, hence the division by 4.
    WebPEncoder::roundTripPremultiplied(pixels.data(), pixels.size() / 4);
    EXPECT_EQ(pixels, expected);
}

// Reference result for the layout test. The encoder under test changes colors by the premultiply
// round trip, so the same is done to a copy here; without it translucent pixels would differ and
// the bytes could not match.
std::vector<std::uint8_t> libraryEncoding(const RgbaImage& image, std::optional<int> quality) {
    RgbaImage straight = image;
    WebPEncoder::premultiply(straight.pixels);
    WebPEncoder::unpremultiply(straight.pixels);
    std::uint8_t* output = nullptr;
    const std::size_t size =
        quality ? WebPEncodeRGBA(straight.pixels.data(), image.width, image.height, image.width * 4, float(*quality),
                                 &output)
                : WebPEncodeLosslessRGBA(straight.pixels.data(), image.width, image.height, image.width * 4, &output);
    // The library owns its output, so the bytes are copied before it is freed.
    std::vector<std::uint8_t> bytes(output, output + size);
    WebPFree(output);
    return bytes;
}

// The same pixels laid out as `order`, each row followed by `padding` spare bytes, the fourth byte
// of every pixel replaced by `fourth` when given.
std::vector<std::uint8_t> laidOut(const RgbaImage& image, PixelBuffer::Order order, int padding,
                                  std::optional<std::uint8_t> fourth) {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The widening to size_t comes before the multiplication, so the offset is not
            // computed in int.
            const std::uint8_t* pixel = image.pixels.data() + (std::size_t(y) * image.width + x) * 4;
            if (order == PixelBuffer::Order::rgba)
                bytes.insert(bytes.end(), {pixel[0], pixel[1], pixel[2]});
            else
                bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0]});
            bytes.push_back(fourth.value_or(pixel[3]));
        }
        // The filler is not zero, so an encoder that took the padding for pixels would produce
        // different bytes.
        bytes.insert(bytes.end(), std::size_t(padding), std::uint8_t{0x5a});
    }
    return bytes;
}

TEST(WebPEncoderTest, EveryPixelLayoutGivesTheLibrarysOwnBytes) {
    RgbaImage photo{17, 9, {}};
    // The products exceed 255 and wrap around in the casts, which gives a varied but repeatable
    // picture. Width and height are both odd, so edges that do not fill a whole block are covered
    // too.
    for (int i = 0; i < photo.width * photo.height; ++i)
        photo.pixels.insert(photo.pixels.end(),
                            {std::uint8_t(i * 7), std::uint8_t(i * 13 + 40), std::uint8_t(255 - i * 3), 255});
    const RgbaImage translucent = checkerWithAlpha();

    struct Case {
        const char* name;
        // A reference, not a copy: the pictures are declared before the table and outlive it.
        const RgbaImage& image;
        PixelBuffer::Order order;
        int padding;
        bool opaque;
    };
    // The last row sends the opaque photo through with the opaque flag off. Its alpha is 255
    // throughout, so the result must equal that of the opaque rows.
    const Case cases[] = {
        {"rgba with alpha", translucent, PixelBuffer::Order::rgba, 0, false},
        {"bgra with alpha, padded rows", translucent, PixelBuffer::Order::bgra, 8, false},
        {"opaque rgba", photo, PixelBuffer::Order::rgba, 0, true},
        {"opaque bgra, padded rows", photo, PixelBuffer::Order::bgra, 12, true},
        {"opaque photo through the alpha path", photo, PixelBuffer::Order::bgra, 0, false},
    };
    for (const Case& c : cases) {
        for (const std::optional<int> quality : {std::optional<int>(85), std::optional<int>()}) {
            // An opaque buffer's fourth byte is not read: fill it with something that is no alpha.
            std::vector<std::uint8_t> bytes =
                laidOut(c.image, c.order, c.padding, c.opaque ? std::optional<std::uint8_t>(7) : std::nullopt);
            // The row length passed here includes the padding, which is how the encoder finds the
            // start of the next row.
            const PixelBuffer buffer{bytes.data(), c.image.width, c.image.height, c.image.width * 4 + c.padding,
                                     c.order, c.opaque};
            const auto encoded = WebPEncoder::encode(buffer, quality);
            ASSERT_TRUE(encoded) << c.name;
            // The reference comes from the plain picture, without order or padding, so all layouts
            // of one picture are held to the same bytes.
            EXPECT_EQ(*encoded, libraryEncoding(c.image, quality)) << c.name << (quality ? " lossy" : " lossless");
        }
    }
}

TEST(WebPEncoderTest, BuffersThatCannotBeReadGiveNothing) {
    std::vector<std::uint8_t> bytes(4 * 4 * 4, 255);
    EXPECT_EQ(WebPEncoder::encode(PixelBuffer{nullptr, 4, 4, 16}, 85), std::nullopt);
    // Four pixels need 16 bytes, so a row length of 12 would make each row start inside the one
    // before it.
    EXPECT_EQ(WebPEncoder::encode(PixelBuffer{bytes.data(), 4, 4, 12}, 85), std::nullopt); // rows overlap
    EXPECT_EQ(WebPEncoder::encode(PixelBuffer{bytes.data(), 0, 4, 16}, 85), std::nullopt);
    // The same memory with a correct row length is accepted, which shows that the refusals above
    // come from the one value changed in each.
    EXPECT_TRUE(WebPEncoder::encode(PixelBuffer{bytes.data(), 4, 4, 16}, 85));
}

} // namespace
} // namespace corvella
