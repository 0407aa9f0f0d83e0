/*
 * Pins the byte layout of the parameter block and how raw key bytes become numbers. One test fills
 * a Param, encodes it, looks at single offsets and decodes it back; the others go from
 * four-character codes to decodeValue, its accepted types and its errors.
 */
#include "CorvellaCore/System/SMCCodec.h"

#include <gtest/gtest.h>

namespace corvella::SMCCodec {
namespace {

TEST(SMCCodecTest, BlockFieldsSitAtTheirOffsets) {
    Param param;
    param.key = fourCC("TC0P");
    param.dataSize = 0x01020304;
    param.dataType = fourCC("sp78");
    param.result = 7;
    param.status = 8;
    param.command = commandReadBytes;
    param.data32 = 0xAABBCCDD;
    param.bytes[0] = 0x11;
    param.bytes[31] = 0x22;
    const Block block = encodeParam(param);
    // fourCC puts the first character in the high byte and the block stores integers low byte
    // first, so "TC0P" lies reversed: 'P' at 0, 'T' at 3.
    EXPECT_EQ(block[0], 'P');
    EXPECT_EQ(block[3], 'T');
    EXPECT_EQ(block[28], 0x04);
    EXPECT_EQ(block[31], 0x01);
    EXPECT_EQ(block[32], '8');
    EXPECT_EQ(block[40], 7);
    EXPECT_EQ(block[41], 8);
    EXPECT_EQ(block[42], 5);
    EXPECT_EQ(block[44], 0xDD);
    EXPECT_EQ(block[48], 0x11);
    EXPECT_EQ(block[79], 0x22);
    // Nothing set above lands on these offsets, so a nonzero byte means a field was written in the
    // wrong place.
    for (std::size_t i : {4u, 10u, 27u, 36u, 43u})
        EXPECT_EQ(block[i], 0) << i;
    EXPECT_EQ(decodeParam(block), param);
}

TEST(SMCCodecTest, KeysAndTypes) {
    EXPECT_EQ(fourCC("TC0P"), 0x54433050u);
    EXPECT_EQ(fourCC(""), 0u);
    EXPECT_EQ(fourCC("AB"), 0x4142u);
    EXPECT_EQ(fourCC("ABCDE"), fourCC("ABCD"));
    EXPECT_EQ(typeText(fourCC("flt ")), "flt ");
    EXPECT_EQ(typeText(0x75693800), "ui8 ") << "a zero byte reads as a space";
    EXPECT_EQ(typeText(0xFF000000), "????");
}

TEST(SMCCodecTest, DecodesTheThreeTypes) {
    struct Case {
        const char* type;
        std::vector<std::uint8_t> bytes;
        std::uint32_t size;
        double value;
    };
    // The types differ in byte order: "flt " is low byte first, 0x42420000 = 48.5, while "sp78" is
    // high byte first, signed, in 256ths: 0x3080 = 12416 / 256 = 48.5.
    const Case cases[] = {
        {"flt ", {0x00, 0x00, 0x42, 0x42}, 4, 48.5},
        {"sp78", {0x30, 0x80}, 2, 48.5},
        {"sp78", {0xFF, 0x00}, 2, -1.0},
        {"ui8 ", {200}, 1, 200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeValue("KEY0", c.bytes, c.type, c.size), c.value) << c.type;
}

TEST(SMCCodecTest, ShortOrUnknownValuesAreNotFound) {
    const auto error = [](std::string_view type, std::vector<std::uint8_t> bytes, std::uint32_t size) {
        const auto decoded = decodeValue("F0Ac", bytes, type, size);
        // A successful decode returns an error that none of the expectations name, so it fails the
        // comparison.
        if (decoded)
            return SMCError::serviceNotFound();
        EXPECT_EQ(decoded.text(), decoded.kind().message());
        return decoded.kind();
    };
    EXPECT_EQ(error("flt ", {1, 2}, 2), SMCError::keyNotFound("F0Ac"));
    EXPECT_EQ(error("flt ", {}, 0), SMCError::keyNotFound("F0Ac"));
    EXPECT_EQ(error("fpe2", {1, 2}, 2), SMCError::keyNotFound("F0Ac (unhandled type 'fpe2', 2 bytes)"));
    EXPECT_EQ(candidateTempKeys().front(), "Tp09");
    EXPECT_EQ(candidateTempKeys().size(), 8u);
}

} // namespace
} // namespace corvella::SMCCodec
