/*
 * Builds ZIP directories byte by byte and checks what is read back from them: the total unpacked
 * size, the entry count and whether the names are declared Unicode. A Layout describes an archive,
 * archive() turns it into bytes, and contentsOf() hands those to ZipDirectory::contents through a
 * callback that reads by offset, as from a file. Ordinary, extreme and damaged layouts take the
 * same path; where the directory cannot be relied on, no value is expected.
 */
#include "CorvellaCore/Extract/ZipDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

// Writes the lowest byte first, as ZIP stores its numbers: little(8, 2) gives 08 00. Higher bytes
// that do not fit are dropped, and length must not exceed 8, because shifting by 64 bits is
// undefined.
std::string little(std::uint64_t value, int length) {
    std::string bytes;
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

struct Entry {
    std::uint64_t size;
    // Stored as 0xFFFFFFFF with the real size in a ZIP64 extra block.
    bool zip64 = false;
    std::string name = "entry.txt";
    std::uint16_t flags = 0;
};

// The test cases fill these fields by position, so their order matters.
struct Layout {
    std::vector<Entry> entries = {};
    std::string stub = {};
    std::string comment = {};
    bool zip64End = false;
    // The entry count the end records give; the real count when none.
    std::optional<std::uint64_t> announced = std::nullopt;
    std::uint16_t disk = 0;
};

// A ZIP archive's directory and end records, with the entries' data left out: only the directory
// is read, and the offsets in it are never followed.
std::string archive(const Layout& layout) {
    std::string directory;
    for (const Entry& entry : layout.entries) {
        std::string extra;
        if (entry.zip64)
            extra = little(0x0001, 2) + little(8, 2) + little(entry.size, 8);
        // A fixed part of 46 bytes, then the name and the extra block; the name's length sits at
        // offset 28.
        directory += std::string("PK\x01\x02", 4) + little(20, 2) + little(20, 2) + little(entry.flags, 2) +
                     little(0, 2) + little(0, 4) + little(0, 4) + little(0, 4) +
                     little(entry.zip64 ? 0xFFFFFFFF : entry.size, 4) + little(entry.name.size(), 2) +
                     little(extra.size(), 2) + little(0, 2) + little(0, 2) + little(0, 2) + little(0, 4) +
                     little(0, 4) + entry.name + extra;
    }
    const std::string data = "PK\x03\x04 entries' data";
    // Counted from the start of the data, without the stub, so behind a 3000-byte stub the
    // directory lies 3000 bytes later than recorded.
    const std::uint64_t directoryOffset = data.size();
    const std::uint64_t count = layout.announced.value_or(layout.entries.size());
    std::string bytes = layout.stub + data + directory;
    if (layout.zip64End) {
        const std::uint64_t recordOffset = data.size() + directory.size();
        // The record states its own length without its first 12 bytes, the signature and this
        // length field, hence 44.
        bytes += std::string("PK\x06\x06", 4) + little(44, 8) + little(45, 2) + little(45, 2) + little(0, 4) +
                 little(0, 4) + little(count, 8) + little(count, 8) + little(directory.size(), 8) +
                 little(directoryOffset, 8);
        bytes += std::string("PK\x06\x07", 4) + little(0, 4) + little(recordOffset, 8) + little(1, 4);
    }
    const bool wide = layout.zip64End;
    // Fields filled with ones send the reader to the ZIP64 record. Otherwise the count keeps only
    // its low 16 bits: 70,000 is written as 4,464.
    bytes += std::string("PK\x05\x06", 4) + little(layout.disk, 2) + little(layout.disk, 2) +
             little(wide ? 0xFFFF : count & 0xFFFF, 2) + little(wide ? 0xFFFF : count & 0xFFFF, 2) +
             little(wide ? 0xFFFFFFFF : directory.size(), 4) +
             little(wide ? 0xFFFFFFFF : directoryOffset, 4) + little(layout.comment.size(), 2) +
             layout.comment;
    return bytes;
}

std::optional<ArchiveContents> contentsOf(const std::string& bytes) {
    return ZipDirectory::contents(bytes.size(), [&bytes](std::uint64_t offset, std::size_t length) {
        // Beyond the end the read fails, since substr would throw there; a read that starts inside
        // but reaches too far returns fewer bytes.
        if (offset > bytes.size())
            return std::optional<std::string>();
        return std::optional<std::string>(bytes.substr(static_cast<std::size_t>(offset), length));
    });
}

std::optional<std::uint64_t> sizeOf(const std::string& bytes) {
    const auto contents = contentsOf(bytes);
    return contents ? std::optional<std::uint64_t>(contents->size) : std::nullopt;
}

TEST(ZipDirectoryTest, AddsTheUnpackedSizesOfEveryListedEntry) {
    const std::vector<Entry> three{{5}, {100, false, "folder/"}, {7}};
    const std::vector<Entry> large{{5'000'000'000, true}, {1}};
    // More entries than a 16-bit count holds, written by a tool that let the count wrap round.
    const std::vector<Entry> many(70'000, Entry{2, false, "x"});
    // Folders count as well: 5 + 100 + 7 = 112. With the wrapped count 4,464 is announced, yet all
    // 70,000 entries are added, while 4 announced for 3 present gives nothing. Two sizes of
    // UINT64_MAX stay at that value, where a plain sum would wrap round.
    const struct {
        const char* name;
        Layout layout;
        std::optional<std::uint64_t> expected;
    } cases[] = {
        {"plain", {three}, 112},
        {"empty", {}, 0},
        {"a comment after the end record", {three, {}, "PK\x05\x06 looks like a record"}, 112},
        {"a self-extracting stub in front", {three, std::string(3000, 'M')}, 112},
        {"ZIP64 sizes and end records", {large, {}, {}, true}, 5'000'000'001},
        {"ZIP64 end records behind a stub", {large, "stub", {}, true}, 5'000'000'001},
        {"a wrapped 16-bit count", {many}, 140'000},
        {"sizes beyond 64 bits stay at the largest",
         {{{UINT64_MAX, true}, {UINT64_MAX, true}}, {}, {}, true},
         UINT64_MAX},
        // What cannot be read with certainty gives no size, so the caller measures another way.
        {"fewer entries than announced", {three, {}, {}, false, 4}, std::nullopt},
        {"a directory on another volume", {three, {}, {}, false, std::nullopt, 1}, std::nullopt},
        {"a masked directory", {{{5, false, "x", 0x2000}}}, std::nullopt},
        {"a ZIP64 size without its extra block", {{{0xFFFFFFFF}}}, std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(sizeOf(archive(test.layout)), test.expected) << test.name;
}

// Only names that the archive itself declares UTF-8, and that are, or plain ASCII names, spare the
// extraction its search for a legacy code page.
TEST(ZipDirectoryTest, TellsWhetherEveryNameIsDeclaredUnicode) {
    constexpr std::uint16_t utf8 = 0x0800;
    const Entry ascii{1, false, "plain/name.txt"};
    const Entry declared{1, false, "r\xC3\xA9sum\xC3\xA9 \xE6\x9D\xB1.txt", utf8};
    const Entry undeclared{1, false, "r\xC3\xA9sum\xC3\xA9.txt"};
    // The byte 83 cannot begin a UTF-8 sequence, so this name fails with the flag and without it.
    const Entry codePage{1, false, "\x83\x65\x83\x58.txt"};
    const Entry declaredButBroken{1, false, "\x83\x65\x83\x58.txt", utf8};
    const struct {
        const char* name;
        std::vector<Entry> entries;
        bool expected;
    } cases[] = {
        {"ASCII names, no flag", {ascii, ascii}, true},
        {"declared UTF-8 beside ASCII", {ascii, declared}, true},
        {"no entries", {}, true},
        {"UTF-8 bytes that are not declared", {declared, undeclared}, false},
        {"a legacy code page", {ascii, codePage}, false},
        {"declared UTF-8 that is not well-formed", {declared, declaredButBroken}, false},
    };
    for (const auto& test : cases) {
        const auto contents = contentsOf(archive({test.entries}));
        // Without contents the checks below would dereference an empty optional.
        ASSERT_TRUE(contents) << test.name;
        EXPECT_EQ(contents->namesDeclaredUnicode, test.expected) << test.name;
        EXPECT_EQ(contents->entries, test.entries.size()) << test.name;
    }
}

TEST(ZipDirectoryTest, DamagedOrForeignFilesGiveNoSize) {
    const std::string good = archive({{{5}, {6}}});
    ASSERT_EQ(sizeOf(good), 11u);
    std::string badSignature = good;
    // The search starts at 20, past the first entry's header, which begins at 18, so the second
    // entry loses its signature.
    badSignature[badSignature.find(std::string("PK\x01\x02", 4), 20) + 2] = 'X';
    // The length byte goes from 9 to 127, so the first entry would need 46 + 127 = 173 bytes,
    // while both entries together take 110.
    std::string longName = good;
    // The first entry's name claims to run past the directory's end.
    longName[longName.find(std::string("PK\x01\x02", 4)) + 28] = '\x7F';
    const std::string cases[] = {
        "",
        "not an archive at all",
        good.substr(0, good.size() - 1),
        badSignature,
        longName,
        std::string("7z\xBC\xAF\x27\x1C", 6) + std::string(100, '\0'),
    };
    for (const std::string& bytes : cases)
        EXPECT_EQ(sizeOf(bytes), std::nullopt) << bytes.size();
    // A failed read is no size either.
    EXPECT_EQ(
        ZipDirectory::contents(good.size(), [](std::uint64_t, std::size_t) { return std::optional<std::string>(); }),
        std::nullopt);
}

} // namespace
