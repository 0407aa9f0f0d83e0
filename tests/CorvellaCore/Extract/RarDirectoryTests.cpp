#include "CorvellaCore/Extract/RarDirectory.h"

#include "tests/support/RarFixtures.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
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
        return RarDirectory::read(archive.size(), [&archive](std::uint64_t offset, std::size_t length) {
            EXPECT_LE(offset, archive.size());
            return std::optional<std::string>(
                archive.substr(std::min<std::size_t>(offset, archive.size()), length));
        });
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
        SummaryCase{"badheader5.rar", {.unpackedSize = 31, .damaged = true}}),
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
