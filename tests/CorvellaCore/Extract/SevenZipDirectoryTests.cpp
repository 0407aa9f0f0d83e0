#include "CorvellaCore/Extract/SevenZipDirectory.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

using namespace corvella;

namespace {

std::string little(std::uint64_t value, int length) {
    std::string bytes;
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The archive's variable-length number, in its longest form for values past one byte.
std::string number(std::uint64_t value) {
    if (value < 0x80)
        return std::string(1, static_cast<char>(value));
    return std::string("\xFF", 1) + little(value, 8);
}

std::uint32_t crc(const std::string& bytes) {
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

const std::string lzma2Coder = std::string("\x21\x21\x01\x18", 4);

// A folder of one LZMA2 coder.
std::string simpleFolder() {
    return number(1) + lzma2Coder;
}

// A folder whose LZMA output feeds a BCJ filter: the filter's output is the folder's own.
std::string filteredFolder() {
    return number(2) + std::string("\x04\x03\x03\x01\x03", 5) + std::string("\x23\x03\x01\x01\x05", 5) +
           std::string("\x5D\x00\x00\x10\x00", 5) + number(0) + number(1);
}

// Streams info: pack info for `packSizes` from `packPosition`, then the folders with their unpack
// sizes (one per coder output).
std::string streams(std::uint64_t packPosition, const std::vector<std::uint64_t>& packSizes,
                    const std::vector<std::string>& folders,
                    const std::vector<std::vector<std::uint64_t>>& sizes) {
    std::string bytes = "\x06" + number(packPosition) + number(packSizes.size()) + "\x09";
    for (const auto size : packSizes)
        bytes += number(size);
    bytes += std::string("\x00\x07\x0B", 3) + number(folders.size()) + std::string(1, '\0');
    for (const auto& folder : folders)
        bytes += folder;
    bytes += "\x0C";
    for (const auto& folderSizes : sizes) {
        for (const auto size : folderSizes)
            bytes += number(size);
    }
    return bytes + std::string("\x00\x00", 2);
}

// A plain header over the given folders, followed by a files section that is not read.
std::string plainHeader(const std::vector<std::string>& folders,
                        const std::vector<std::vector<std::uint64_t>>& sizes) {
    if (folders.empty())
        return std::string("\x01\x05\x01\x00\x00", 5);
    std::vector<std::uint64_t> packSizes(folders.size(), 10);
    return "\x01\x04" + streams(0, packSizes, folders, sizes) + std::string("\x05\x01\x00\x00", 4);
}

// The packed data (never read) and the header after it, behind the signature header.
std::string archive(const std::string& data, const std::string& header) {
    const std::string start = little(data.size(), 8) + little(header.size(), 8) + little(crc(header), 4);
    return std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8) + little(crc(start), 4) + start + data + header;
}

// `header` packed with LZMA, with an encoded-header record that points at it. `coder` replaces
// the LZMA coder when given.
std::string packedArchive(const std::string& header, std::optional<std::string> coder = std::nullopt) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::string packed(header.size() + 1024, '\0');
    std::size_t written = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const std::uint8_t*>(header.data()),
                                     header.size(), reinterpret_cast<std::uint8_t*>(packed.data()), &written,
                                     packed.size()),
              LZMA_OK);
    packed.resize(written);
    std::uint32_t propertiesSize = 0;
    EXPECT_EQ(lzma_properties_size(&propertiesSize, filters), LZMA_OK);
    std::string properties(propertiesSize, '\0');
    EXPECT_EQ(lzma_properties_encode(filters, reinterpret_cast<std::uint8_t*>(properties.data())), LZMA_OK);
    const std::string lzmaCoder = std::string("\x23\x03\x01\x01", 4) + number(properties.size()) + properties;
    const std::string blockData(40, 'd');
    const std::string encoded = "\x17" + streams(blockData.size(), {packed.size()},
                                                 {number(1) + coder.value_or(lzmaCoder)}, {{header.size()}});
    return archive(blockData + packed, encoded);
}

// `bytes` packed with LZMA at its fastest, and the folder of the coder that unpacks them.
std::pair<std::string, std::string> packedQuickly(const std::string& bytes) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 0);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::string packed(bytes.size() / 100 + 65536, '\0');
    std::size_t written = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                     bytes.size(), reinterpret_cast<std::uint8_t*>(packed.data()), &written,
                                     packed.size()),
              LZMA_OK);
    packed.resize(written);
    std::uint32_t propertiesSize = 0;
    EXPECT_EQ(lzma_properties_size(&propertiesSize, filters), LZMA_OK);
    std::string properties(propertiesSize, '\0');
    EXPECT_EQ(lzma_properties_encode(filters, reinterpret_cast<std::uint8_t*>(properties.data())), LZMA_OK);
    return {packed, number(1) + std::string("\x23\x03\x01\x01", 4) + number(properties.size()) + properties};
}

// A packed-header record for the stream of `packedSize` bytes at `packPosition` that unpacks to
// `unpackedSize` through `folder`, drawn out to `length` bytes by digest records that change
// nothing: no beginning of it reads as a header, only the whole.
std::string drawnOutRecord(std::uint64_t packPosition, std::uint64_t packedSize, std::uint64_t unpackedSize,
                           const std::string& folder, std::size_t length) {
    const std::string digest("\x0A\x01\0\0\0\0", 6);
    const std::string head = "\x17\x06" + number(packPosition) + number(1) + "\x09" + number(packedSize);
    const std::string tail =
        std::string("\x00\x07\x0B", 3) + number(1) + std::string(1, '\0') + folder + "\x0C" + number(unpackedSize) +
        std::string("\x00\x00", 2);
    std::string record = head;
    const std::size_t digests = (length - head.size() - tail.size()) / digest.size();
    record.reserve(head.size() + digests * digest.size() + tail.size());
    for (std::size_t i = 0; i < digests; ++i)
        record += digest;
    return record + tail;
}

// A 7z archive whose header is packed, and packed again inside, three levels deep, each level
// unpacking to `levelSize` bytes: a few KiB on disk.
std::string makeNestedHeaders(std::size_t levelSize) {
    // The innermost stream, stored, is never reached: three levels are all a reader follows.
    std::string data("\x01\x05\x01\x00\x00", 5);
    std::uint64_t position = 0, packedSize = data.size(), unpackedSize = data.size();
    std::string folder = number(1) + std::string("\x01\x00", 2);
    for (int level = 0; level < 3; ++level) {
        const std::string record = drawnOutRecord(position, packedSize, unpackedSize, folder, levelSize);
        auto [packed, coder] = packedQuickly(record);
        position = data.size();
        packedSize = packed.size();
        unpackedSize = record.size();
        folder = coder;
        data += packed;
    }
    return archive(data, "\x17" + streams(position, {packedSize}, {folder}, {{unpackedSize}}));
}

// The nested headers the tests read, each level 24 MiB: any two fit in what a reading may hold,
// all three do not. Made once.
const std::string& nestedHeaders() {
    static const std::string bytes = makeNestedHeaders(24 << 20);
    return bytes;
}

SevenZipDirectory::Reader readerOf(const std::string& bytes) {
    return [&bytes](std::uint64_t offset, std::size_t length) {
        if (offset > bytes.size())
            return std::optional<std::string>();
        return std::optional<std::string>(bytes.substr(static_cast<std::size_t>(offset), length));
    };
}

std::optional<std::uint64_t> sizeOf(const std::string& bytes) {
    const auto contents = SevenZipDirectory::contents(bytes.size(), readerOf(bytes));
    return contents ? std::optional<std::uint64_t>(contents->size) : std::nullopt;
}

TEST(SevenZipDirectoryTest, AddsTheUnpackedSizeOfEveryFolder) {
    const std::string twoFolders = plainHeader({simpleFolder(), simpleFolder()}, {{1000}, {5'000'000'000}});
    const std::vector<std::string> manyFolders(30'000, simpleFolder());
    const std::vector<std::vector<std::uint64_t>> manySizes(30'000, {1});
    const std::vector<std::string> someFolders(1'000, simpleFolder());
    const std::vector<std::vector<std::uint64_t>> someSizes(1'000, {3});
    const struct {
        const char* name;
        std::string bytes;
        std::optional<std::uint64_t> expected;
    } cases[] = {
        {"a plain header", archive(std::string(20, 'd'), twoFolders), 5'000'001'000},
        // Only the filter's output counts, not the LZMA output that feeds it.
        {"a filtered folder", archive("data", plainHeader({filteredFolder()}, {{700, 650}})), 700},
        {"empty files only", archive("", plainHeader({}, {})), 0},
        {"a header packed with LZMA", packedArchive(twoFolders), 5'000'001'000},
        // A large packed header: the sizes at its beginning, or running on well past it.
        {"a large packed header", packedArchive(twoFolders + std::string(300'000, 'n')), 5'000'001'000},
        {"sizes running past a packed header's beginning", packedArchive(plainHeader(manyFolders, manySizes)),
         30'000},
        {"sizes running a little past a packed header's beginning",
         packedArchive(plainHeader(someFolders, someSizes) + std::string(300'000, 'n')), 3'000},
        {"sizes beyond 64 bits stay at the largest",
         archive("", plainHeader({simpleFolder(), simpleFolder()}, {{UINT64_MAX}, {5}})), UINT64_MAX},
    };
    for (const auto& test : cases)
        EXPECT_EQ(sizeOf(test.bytes), test.expected) << test.name;
}

TEST(SevenZipDirectoryTest, HeadersThatCannotBeReadWithCertaintyGiveNoSize) {
    const std::string header = plainHeader({simpleFolder()}, {{1000}});
    const std::string good = archive("data", header);
    ASSERT_EQ(sizeOf(good), 1000u);
    std::string badHeaderSum = good;
    badHeaderSum.back() = '\x01';
    std::string badStartSum = good;
    badStartSum[12] = '\x01';
    std::string badSignature = good;
    badSignature[0] = 'Z';
    // A header encrypted with AES cannot be read without the password.
    const std::string aes = std::string("\x24\x06\xF1\x07\x01", 5) + number(2) + std::string("\x00\x00", 2);
    // Only a checksum that fails is damage found here: what is cut, or cannot be read, is 7-Zip's
    // to judge.
    const struct {
        const char* name;
        std::string bytes;
        bool headersFail = false;
    } cases[] = {
        {"empty", ""},
        {"a ZIP archive", std::string("PK\x03\x04", 4) + std::string(60, '\0')},
        {"cut short", good.substr(0, good.size() - 3)},
        {"a header that fails its checksum", badHeaderSum, true},
        {"a start header that fails its checksum", badStartSum, true},
        {"a wrong signature", badSignature},
        {"a header cut inside a folder", archive("", header.substr(0, 8))},
        {"an encrypted header", packedArchive(header, aes)},
        {"a packed header that does not unpack", packedArchive(header, std::string("\x21\x21\x01\x7F", 4))},
        {"more coders than any method has",
         archive("", "\x01\x04" + streams(0, {1}, {number(65) + lzma2Coder}, {{1}}))},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(sizeOf(test.bytes), std::nullopt) << test.name;
        bool headersFail = !test.headersFail;
        (void)SevenZipDirectory::contents(test.bytes.size(), readerOf(test.bytes), {}, nullptr, &headersFail);
        EXPECT_EQ(headersFail, test.headersFail) << test.name;
    }
    bool headersFail = true;
    (void)SevenZipDirectory::contents(good.size(), readerOf(good), {}, nullptr, &headersFail);
    EXPECT_FALSE(headersFail);
}

// A header packed inside a packed header is held while the inner one unpacks: the bound holds for
// every level together, and a header that would need more is left to 7-Zip's listing.
TEST(SevenZipDirectoryTest, NestedPackedHeadersStayWithinOneBoundTogether) {
    const std::string& bytes = nestedHeaders();
    ASSERT_LT(bytes.size(), 64u << 10) << "a small file";
    SevenZipDirectory::Usage usage;
    EXPECT_EQ(SevenZipDirectory::contents(bytes.size(), readerOf(bytes), {}, &usage), std::nullopt);
    EXPECT_LE(usage.mostHeld, SevenZipDirectory::mostHeld);
    EXPECT_GT(usage.mostHeld, 24u << 20) << "the first two levels fit, and were unpacked";
    EXPECT_LE(usage.unpacked, SevenZipDirectory::mostUnpacked);
}

// A stop request while the headers unpack ends the reading within one piece, with no size.
TEST(SevenZipDirectoryTest, AStopEndsTheReadingOfNestedHeaders) {
    const std::string& bytes = nestedHeaders();
    std::stop_source stop;
    SevenZipDirectory::Usage usage;
    std::optional<std::uint64_t> unpackedAtStop;
    int reads = 0;
    const auto read = readerOf(bytes);
    const auto found = SevenZipDirectory::contents(
        bytes.size(),
        [&](std::uint64_t offset, std::size_t length) {
            // The fourth read is the second level's packed stream, once the first has unpacked.
            if (++reads == 4) {
                unpackedAtStop = usage.unpacked;
                stop.request_stop();
            }
            return read(offset, length);
        },
        stop.get_token(), &usage);
    EXPECT_EQ(found, std::nullopt);
    ASSERT_TRUE(unpackedAtStop);
    EXPECT_GT(*unpackedAtStop, 24u << 20) << "the first level unpacked before the stop";
    EXPECT_LE(usage.unpacked - *unpackedAtStop, SevenZipDirectory::unpackedBetweenLooks);
    EXPECT_EQ(reads, 4);
}

// Every entry takes an entry of the file system, the empty ones too: the header's count of files
// and folders comes with the size, past the sizes of the entries within each block.
TEST(SevenZipDirectoryTest, CountsTheEntriesBesideTheSize) {
    const std::string folders = streams(0, {10, 10}, {simpleFolder(), simpleFolder()}, {{1000}, {500}});
    // The entries within each block: three in the first, one in the second, their sizes and
    // `digests` digests; then the ends of these and of the streams.
    const auto subStreams = [](std::size_t digests) {
        return std::string("\x08\x0D", 2) + number(3) + number(1) + "\x09" + number(600) + number(300) +
               "\x0A\x01" + std::string(4 * digests, 'c') + std::string("\x00\x00", 2);
    };
    const std::string withDigests = "\x06" + number(0) + number(2) + "\x09" + number(10) + number(10) +
                                    std::string("\x00\x07\x0B", 3) + number(2) + std::string(1, '\0') +
                                    simpleFolder() + simpleFolder() + "\x0C" + number(1000) + number(500) +
                                    std::string("\x0A\x00\x40", 3) + std::string(4, 'c') + std::string(1, '\0');
    const std::string manyFiles = "\x05" + number(60'000) + std::string(1, '\0');
    const struct {
        const char* name;
        std::string bytes;
        std::optional<ArchiveContents> expected;
    } cases[] = {
        {"files in blocks", archive("", "\x01\x04" + folders + "\x05" + number(7) + std::string(1, '\0')),
         ArchiveContents{1500, 7}},
        {"entries within blocks",
         archive("", "\x01\x04" + folders.substr(0, folders.size() - 1) + subStreams(4) + manyFiles),
         ArchiveContents{1500, 60'000}},
        // The second block's own digest stands for its single entry.
        {"a digest for one block",
         archive("", "\x01\x04" + withDigests + subStreams(3) + "\x05" + number(4) + std::string(1, '\0')),
         ArchiveContents{1500, 4}},
        {"empty files only", archive("", "\x01" + manyFiles), ArchiveContents{0, 60'000}},
        {"a packed header", packedArchive("\x01\x04" + folders + manyFiles), ArchiveContents{1500, 60'000}},
        {"no entries at all", archive("", std::string("\x01\x00", 2)), ArchiveContents{0, 0}},
        {"entries within blocks cut short",
         archive("", "\x01\x04" + folders.substr(0, folders.size() - 1) + subStreams(4).substr(0, 6)),
         std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(SevenZipDirectory::contents(test.bytes.size(), readerOf(test.bytes)), test.expected) << test.name;
}

} // namespace
