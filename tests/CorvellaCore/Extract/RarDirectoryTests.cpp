#include "CorvellaCore/Extract/RarDirectory.h"

#include "tests/support/RarFixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <blake2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

class RarDirectoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new test::TemporaryDirectory;
        ASSERT_TRUE(test::writeRarFixtures(folder->path()));
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    static std::string bytes(const std::string& name) {
        std::ifstream file(folder->path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // Reads `archive` as the extractor does, and fails the test on any read past its end.
    static std::optional<RarDirectory::Summary> summary(const std::string& archive) {
        const auto listing = RarDirectory::list(archive.size(), [&archive](std::uint64_t offset, std::size_t length) {
            EXPECT_LE(offset, archive.size());
            return std::optional<std::string>(
                archive.substr(std::min<std::size_t>(offset, archive.size()), length));
        });
        return listing ? std::optional<RarDirectory::Summary>(listing->summary) : std::nullopt;
    }

    static test::TemporaryDirectory* folder;
};

test::TemporaryDirectory* RarDirectoryTest::folder = nullptr;

struct SummaryCase {
    const char* file;
    RarDirectory::Summary summary;
};

class RarSummaryTest : public RarDirectoryTest, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(RarSummaryTest, SizesTheNextVolumeAndDamageComeFromTheHeaders) {
    EXPECT_EQ(summary(bytes(GetParam().file)), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RarSummaryTest,
    ::testing::Values(
        // A folder, 11 and 31 bytes, in either layout.
        SummaryCase{"stored4.rar", {.unpackedSize = 42}}, SummaryCase{"stored5.rar", {.unpackedSize = 42}},
        // A 6 KiB file split over three volumes counts in the volume it starts in.
        SummaryCase{"set4.part1.rar", {.unpackedSize = 6144, .continues = true}},
        SummaryCase{"set4.part2.rar", {.unpackedSize = 0, .continues = true}},
        SummaryCase{"set4.part3.rar", {.unpackedSize = 0, .continues = false}},
        // Cut inside the last entry's data: its header still read.
        SummaryCase{"truncated4.rar", {.unpackedSize = 42}},
        // A header whose CRC fails ends the walk: what came before it stands.
        SummaryCase{"badheader4.rar", {.unpackedSize = 11, .damaged = true}},
        SummaryCase{"badheader5.rar", {.unpackedSize = 31, .damaged = true}},
        // An archive comment inside the archive header, as RAR 1.5 and 2.0 keep it: the header's
        // CRC covers its own fields, the comment's its own, and both hold.
        SummaryCase{"comment15.rar", {.unpackedSize = 31, .oldVersion = true}},
        SummaryCase{"comment20.rar", {.unpackedSize = 31, .oldVersion = true}},
        SummaryCase{"badcomment20.rar", {.damaged = true, .oldVersion = true}},
        // A file's own comment inside its header (RAR 1.5 and 2.0), after the name: the header's
        // CRC covers it up to the end of the name, the comment's CRCs the rest.
        SummaryCase{"filecomment15.rar", {.unpackedSize = 42, .oldVersion = true}},
        SummaryCase{"filecomment20.rar", {.unpackedSize = 42, .oldVersion = true}},
        SummaryCase{"badfilecomment20.rar", {.damaged = true}},
        SummaryCase{"badfilecommenttext20.rar", {.damaged = true}},
        // The comment of RAR 2.9 and later is a service block: marked as a solid entry would be,
        // it makes nothing solid.
        SummaryCase{"comment3.rar", {.unpackedSize = 31}},
        SummaryCase{"commentflag3.rar", {.unpackedSize = 31}},
        SummaryCase{"solid4.rar", {.unpackedSize = 42, .solid = true}},
        SummaryCase{"old20.rar", {.unpackedSize = 42, .oldVersion = true}},
        // Stored entries need no unpacker, whatever version they name.
        SummaryCase{"oldstored20.rar", {.unpackedSize = 31}}),
    [](const ::testing::TestParamInfo<SummaryCase>& info) {
        std::string name = info.param.file;
        name.erase(std::remove_if(name.begin(), name.end(),
                                  [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
                   name.end());
        return name;
    });

TEST_F(RarDirectoryTest, EncryptedHeadersOrEntriesAreReportedWhateverFollows) {
    for (const char* name : {"encrypted4.rar", "lockedheaders4.rar", "encrypted5.rar"}) {
        SCOPED_TRACE(name);
        const auto found = summary(bytes(name));
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->encrypted);
    }
    // The encrypted entry is met before the cut: still encrypted.
    const std::string encrypted = bytes("encrypted4.rar");
    EXPECT_TRUE(summary(encrypted.substr(0, encrypted.size() - 10))->encrypted);
}

TEST_F(RarDirectoryTest, WhatIsNotARarOrCutInAHeaderGivesNothing) {
    const std::string sound = bytes("stored4.rar");
    const std::string sound5 = bytes("stored5.rar");
    EXPECT_EQ(summary(""), std::nullopt);
    EXPECT_EQ(summary("PK\x03\x04 not a rar"), std::nullopt);
    // Cut in the middle of the second block's header.
    EXPECT_EQ(summary(sound.substr(0, 7 + 13 + 4)), std::nullopt);
    EXPECT_EQ(summary(sound5.substr(0, 8 + 9)), std::nullopt);
    // A header that claims to be shorter than a header.
    std::string tiny = sound;
    tiny[7 + 5] = 3;
    tiny[7 + 6] = 0;
    EXPECT_EQ(summary(tiny), std::nullopt);
    // A RAR 5.0 header size beyond what the format allows.
    std::string huge = sound5;
    huge.replace(8 + 4, 1, "\xFF\xFF\xFF\x7F");
    EXPECT_EQ(summary(huge), std::nullopt);
}

// The file headers as an extractor must write them: names (Unicode ones decoded), kinds, sizes,
// the whole file's CRC only where a header holds it, and what no program here unpacks.
TEST_F(RarDirectoryTest, TheListingKeepsEachFileHeader) {
    using Kind = RarDirectory::Entry::Kind;
    using Entry = RarDirectory::Entry;
    const auto entries = [](const std::string& file) {
        const std::string archive = bytes(file);
        const auto found = RarDirectory::list(archive.size(), [&archive](std::uint64_t offset, std::size_t length) {
            return std::optional<std::string>(archive.substr(std::min<std::size_t>(offset, archive.size()), length));
        });
        EXPECT_TRUE(found) << file;
        return found ? found->entries : std::vector<Entry>{};
    };
    const std::uint32_t helloCrc = 0x18669321u, innerCrc = 0x0E0F3075u;
    const std::vector<Entry> stored{{.kind = Kind::folder, .name = "docs", .size = 0, .crc = 0},
                                    {.name = "docs/inner.txt", .size = 11, .crc = innerCrc},
                                    {.name = "hello.txt", .size = 31, .crc = helloCrc}};
    EXPECT_EQ(entries("stored4.rar"), stored);
    // The 5.0 layout holds no CRC for a folder.
    std::vector<Entry> stored5 = stored;
    stored5[0].crc.reset();
    EXPECT_EQ(entries("stored5.rar"), stored5);

    EXPECT_EQ(entries("unicode4.rar"),
              (std::vector<Entry>{{.name = "\u00dcnicode \u03a9\u2713\u2713\u2714.txt", .size = 31, .crc = helloCrc}}));
    const auto links = entries("links4.rar");
    ASSERT_EQ(links.size(), 5u);
    EXPECT_EQ(links[0].kind, Kind::file);
    for (std::size_t i = 1; i < links.size(); ++i)
        EXPECT_EQ(links[i].kind, Kind::link) << links[i].name;

    // A piece that goes on holds the CRC of the piece alone: none is kept. The last one holds the
    // whole file's.
    const auto first = entries("set4.part1.rar");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].continues);
    EXPECT_EQ(first[0].crc, std::nullopt);
    const auto last = entries("set4.part3.rar");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_FALSE(last[0].continues);
    EXPECT_EQ(last[0].size, 6144u);
    EXPECT_TRUE(last[0].crc);

    for (const char* old : {"old15.rar", "old20.rar"}) {
        SCOPED_TRACE(old);
        const auto listed = entries(old);
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_TRUE(listed[0].oldCompression && listed[1].oldCompression);
    }
    EXPECT_FALSE(entries("oldstored20.rar").at(0).oldCompression);
    const auto solid = entries("solid4.rar");
    ASSERT_EQ(solid.size(), 2u);
    EXPECT_FALSE(solid[0].solid);
    EXPECT_TRUE(solid[1].solid);
    // The walk stops at a header that fails its CRC: nothing of it or after it is listed.
    EXPECT_TRUE(entries("badfirst4.rar").empty());

    // A BLAKE2sp digest stands in a file hash record in place of the CRC32.
    const auto hashed = entries("blake5.rar");
    ASSERT_EQ(hashed.size(), 3u);
    EXPECT_EQ(hashed[0].blake2sp, std::nullopt);
    for (const std::size_t i : {1u, 2u}) {
        EXPECT_EQ(hashed[i].crc, std::nullopt);
        ASSERT_TRUE(hashed[i].blake2sp);
        EXPECT_EQ(hashed[i].blake2sp->size(), 32u);
    }
    // The digest is the one of the file's data, taken in pieces of any size.
    for (const std::size_t piece : {1u, 7u, 64u, 1000u}) {
        SCOPED_TRACE(piece);
        const std::string hello = "Hello from a stored RAR entry.\n";
        RarDirectory::Blake2sp digest;
        for (std::size_t at = 0; at < hello.size(); at += piece)
            digest.add(std::string_view(hello).substr(at, piece));
        EXPECT_EQ(digest.digest(), *hashed[2].blake2sp);
    }
    EXPECT_EQ(RarDirectory::expectedFiles(hashed)[1],
              (RarDirectory::ExpectedFile{"hello.txt", 31, std::nullopt, hashed[2].blake2sp}));
}

// The digest is BLAKE2sp as the library defines it, at every length around the leaves' blocks and
// their rounds of eight, whatever pieces the data comes in.
TEST(RarBlake2spTest, TheDigestIsTheLibrarysBlake2spForEveryLengthAndPiece) {
    std::string data(1u << 20 | 3u, '\0');
    std::uint32_t seed = 12345;
    for (char& c : data) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    for (const std::size_t length : {0u, 1u, 63u, 64u, 65u, 511u, 512u, 513u, 1000u, 4103u, 70000u,
                                     static_cast<unsigned>(data.size())}) {
        const std::string_view whole = std::string_view(data).substr(0, length);
        std::string expected(BLAKE2S_OUTBYTES, '\0');
        ASSERT_EQ(blake2sp(reinterpret_cast<std::uint8_t*>(expected.data()), whole.data(), nullptr, expected.size(),
                           whole.size(), 0),
                  0);
        for (const std::size_t piece : {1u, 64u, 100u, 512u, 65536u}) {
            if (piece == 1 && length > 70000)
                continue;
            SCOPED_TRACE(std::to_string(length) + " bytes in pieces of " + std::to_string(piece));
            RarDirectory::Blake2sp digest;
            for (std::size_t at = 0; at < whole.size(); at += piece)
                digest.add(whole.substr(at, piece));
            EXPECT_EQ(digest.digest(), expected);
        }
    }
}

// A volume of nothing but the smallest blocks (7 bytes each) takes a long walk: a stop request
// ends it between two blocks.
TEST(RarWalkTest, AStopEndsTheWalkOfAVolumeOfTinyBlocks) {
    std::string archive("Rar!\x1A\x07\x01\x00", 8);
    const std::string sizedHeader("\x02\x7E\x00", 3); // size 2, an unknown block type, no flags
    std::string block(4, '\0');
    const std::uint32_t crc = RarDirectory::crc32(0, sizedHeader);
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<char>(crc >> (8 * i) & 0xFF);
    block += sizedHeader;
    ASSERT_EQ(block.size(), 7u);
    for (int i = 0; i < 100000; ++i)
        archive += block;
    std::stop_source stop;
    std::size_t reads = 0;
    const auto listing = RarDirectory::list(
        archive.size(),
        [&](std::uint64_t offset, std::size_t length) {
            if (++reads == 1000)
                stop.request_stop();
            return std::optional<std::string>(
                archive.substr(std::min<std::size_t>(offset, archive.size()), length));
        },
        stop.get_token());
    EXPECT_EQ(listing, std::nullopt);
    EXPECT_LE(reads, 1002u);
    // Unstopped, the same volume walks to its end and lists nothing.
    const auto whole = RarDirectory::list(archive.size(), [&](std::uint64_t offset, std::size_t length) {
        return std::optional<std::string>(
            archive.substr(std::min<std::size_t>(offset, archive.size()), length));
    });
    ASSERT_TRUE(whole);
    EXPECT_TRUE(whole->entries.empty());
}

TEST(RarExpectedFilesTest, EachPathIsCheckedAgainstTheLastEntryWrittenThere) {
    using Kind = RarDirectory::Entry::Kind;
    const std::pair<const char*, std::optional<std::string>> paths[] = {
        {"a/b.txt", "a/b.txt"}, {"/tmp/x", "tmp/x"}, {"./a//b", "a/b"},
        {"../x", std::nullopt}, {"a/../../x", std::nullopt}, {"/", std::nullopt}, {"", std::nullopt},
    };
    for (const auto& [name, path] : paths) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RarDirectory::extractedPath(name), path);
    }
    const std::vector<RarDirectory::Entry> entries{
        {.name = "same.txt", .size = 1, .crc = 1},
        {.name = "folder", .size = 1, .crc = 2},
        {.name = "../out.txt", .size = 1, .crc = 3},
        {.name = "same.txt", .size = 2, .crc = 4},
        {.kind = Kind::folder, .name = "folder/"},
        {.kind = Kind::link, .name = "link", .size = 4, .crc = 5},
        {.name = "nocrc.bin", .size = 7},
        {.name = "split.bin", .size = 9, .continues = true},
    };
    EXPECT_EQ(RarDirectory::expectedFiles(entries),
              (std::vector<RarDirectory::ExpectedFile>{{"same.txt", 2, 4}, {"nocrc.bin", 7, std::nullopt}}));
}

TEST(RarVolumeNamesTest, TheNextVolumeKeepsTheSetsNamingAndLetterCase) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"movie.part1.rar", "movie.part2.rar"},
        {"movie.part09.rar", "movie.part10.rar"},
        {"movie.part99.rar", "movie.part100.rar"},
        {"Movie.PART1.RAR", "Movie.PART2.RAR"},
        {"movie.rar", "movie.r00"},
        {"MOVIE.RAR", "MOVIE.R00"},
        {"movie.r00", "movie.r01"},
        {"movie.r99", "movie.s00"},
        {"notes.part1.txt", std::nullopt},
        {"movie.7z", std::nullopt},
        {"archive.zip", std::nullopt},
    };
    for (const auto& [name, next] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(RarDirectory::nextVolumeName(name), next);
    }
}

} // namespace
