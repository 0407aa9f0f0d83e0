/*
 * Checks that an archive's format is told from its leading bytes alone, and that each format maps
 * to its type name and raw name. Headers are written as literals or built by `at`, which puts a
 * magic deep inside zero bytes. The first test runs them through one table, pairing many formats
 * with a near miss such as a cut or altered magic. The second takes the formats from `allCases`,
 * so its counts depend on the whole enum.
 */
#include "CorvellaCore/Extract/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvella;
using namespace std::string_literals;

namespace {

// Grows the buffer to hold the whole magic before cutting it to `total`, as `replace` throws when
// the offset lies past the end. For 257, "ustar" and 261, it makes 262 bytes and keeps 261, so
// only "usta" is left.
std::string at(std::size_t offset, const std::string& magic, std::size_t total) {
    std::string bytes(std::max(total, offset + magic.size()), '\0');
    bytes.replace(offset, magic.size(), magic);
    bytes.resize(total);
    return bytes;
}

struct DetectCase {
    const char* label;
    std::string header;
    std::optional<ArchiveFormat> expected;
};

TEST(ArchiveFormatTest, DetectsEachFormatInOrderAndOnlyWithinTheBytesGiven) {
    // The `s` suffix keeps the zero bytes in a header, which a plain literal would end at. The xz
    // magic is split in two because `\xFD7` would be read as one escape.
    const DetectCase cases[] = {
        {"rar5", "Rar!\x1A\x07\x01\x00"s + "rest", ArchiveFormat::rar5},
        {"rar4", "Rar!\x1A\x07\x00"s + "rest", ArchiveFormat::rar},
        {"rar unknown version", "Rar!\x1A\x07\x02"s + "rest", std::nullopt},
        {"rar5 cut short", "Rar!\x1A\x07\x01"s, std::nullopt},
        {"7z", "7z\xBC\xAF\x27\x1C"s, ArchiveFormat::sevenZip},
        {"zip local header", "PK\x03\x04"s, ArchiveFormat::zip},
        {"empty zip", "PK\x05\x06"s + std::string(18, '\0'), ArchiveFormat::zip},
        {"spanned zip", "PK\x07\x08"s, ArchiveFormat::zip},
        {"PK other", "PK\x01\x02"s, std::nullopt},
        {"gzip two bytes", "\x1F\x8B"s, ArchiveFormat::gzip},
        {"gzip one byte", "\x1F"s, std::nullopt},
        {"bzip2", "BZh9"s, ArchiveFormat::bzip2},
        {"xz",
         "\xFD"
         "7zXZ\x00"s,
         ArchiveFormat::xz},
        {"zstd", "\x28\xB5\x2F\xFD"s, ArchiveFormat::zstd},
        {"tar in 300 bytes", at(257, "ustar", 300), ArchiveFormat::tar},
        {"tar magic cut at 261", at(257, "ustar", 261), std::nullopt},
        {"cab", "MSCF"s, ArchiveFormat::cab},
        {"iso at full length", at(32769, "CD001", 32774), ArchiveFormat::iso},
        {"iso one byte short", at(32769, "CD001", 32773), std::nullopt},
        {"arj", "\x60\xEA"s, ArchiveFormat::arj},
        {"lzh", "xx-lh5-"s, ArchiveFormat::lzh},
        {"lzh without second dash", "xx-lh5x"s, std::nullopt},
        {"text", "hello world"s, std::nullopt},
        {"empty", ""s, std::nullopt},
    };
    for (const DetectCase& c : cases)
        EXPECT_EQ(ArchiveFormats::detect(c.header), c.expected) << c.label;
}

TEST(ArchiveFormatTest, TypesStreamsAndRawValues) {
    EXPECT_EQ(ArchiveFormats::sevenZipType(ArchiveFormat::rar), "Rar");
    EXPECT_EQ(ArchiveFormats::sevenZipType(ArchiveFormat::sevenZip), "7z");
    EXPECT_EQ(ArchiveFormats::sevenZipType(ArchiveFormat::cab), "Cab");
    EXPECT_EQ(ArchiveFormats::sevenZipType(ArchiveFormat::gzip), "gzip");
    EXPECT_EQ(ArchiveFormats::sevenZipType(ArchiveFormat::lzh), "Lzh");
    // Adding a format means updating the total of 13 below, and this count of 4 if it is a stream.
    int streams = 0;
    for (ArchiveFormat format : allCases<ArchiveFormat>())
        streams += ArchiveFormats::isStream(format) ? 1 : 0;
    EXPECT_EQ(streams, 4);
    EXPECT_TRUE(ArchiveFormats::isStream(ArchiveFormat::zstd));
    EXPECT_FALSE(ArchiveFormats::isStream(ArchiveFormat::tar));
    // Raw names are the enumerators' own spelling, with case: "sevenZip" is read back, while "7z",
    // its type name above, is not.
    EXPECT_EQ(fromString<ArchiveFormat>("sevenZip"), ArchiveFormat::sevenZip);
    EXPECT_EQ(fromString<ArchiveFormat>("7z"), std::nullopt);
    EXPECT_EQ(fromString<ArchiveFormat>("Zip"), std::nullopt);
    EXPECT_EQ(allCases<ArchiveFormat>().size(), 13u);
}

} // namespace
