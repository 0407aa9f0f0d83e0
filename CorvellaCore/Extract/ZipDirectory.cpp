#include "CorvellaCore/Extract/ZipDirectory.h"

#include "CorvellaCore/Extract/ZipNames.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace corvella::ZipDirectory {

namespace {

constexpr std::size_t endRecordLength = 22;
constexpr std::size_t largestComment = 0xFFFF;
constexpr std::size_t locatorLength = 20;
constexpr std::size_t zip64EndRecordLength = 56;
constexpr std::size_t entryHeaderLength = 46;
// The directory is read in pieces of this size, so that a directory of any length costs no more
// memory than one piece and most entries no read of their own.
constexpr std::size_t pieceLength = 1 << 20;

constexpr std::string_view endSignature{"PK\x05\x06", 4};
constexpr std::string_view locatorSignature{"PK\x06\x07", 4};
constexpr std::string_view zip64EndSignature{"PK\x06\x06", 4};
constexpr std::string_view entrySignature{"PK\x01\x02", 4};
// The general-purpose flag of an entry whose name (and comment) are UTF-8.
constexpr std::uint64_t unicodeNameFlag = 0x0800;

std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t length) {
    std::uint64_t value = 0;
    for (std::size_t i = length; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// Hands out ranges of the archive from the last piece read, reading a new piece only when a range
// lies outside it.
class Window {
public:
    Window(const Reader& read, std::uint64_t fileSize) : read_(read), fileSize_(fileSize) {}

    std::optional<std::string_view> get(std::uint64_t offset, std::size_t length) {
        if (offset < start_ || offset - start_ > piece_.size() ||
            piece_.size() - (offset - start_) < length) {
            if (offset > fileSize_ || fileSize_ - offset < length)
                return std::nullopt;
            // Never more than the file holds: a reader fills what it is asked for.
            const auto wanted = static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max(length, pieceLength), fileSize_ - offset));
            auto piece = read_(offset, wanted);
            if (!piece || piece->size() < length)
                return std::nullopt;
            piece_ = std::move(*piece);
            start_ = offset;
        }
        return std::string_view(piece_).substr(static_cast<std::size_t>(offset - start_), length);
    }

private:
    const Reader& read_;
    std::uint64_t fileSize_;
    std::string piece_;
    std::uint64_t start_ = 0;
};

struct Directory {
    std::uint64_t size = 0;
    std::uint64_t entries = 0;
    // Where the directory must end: the record that follows it.
    std::uint64_t end = 0;
    // The entry count may have wrapped round in a 16-bit field.
    bool countMayWrap = false;
};

std::optional<Directory> locate(std::uint64_t fileSize, Window& window) {
    if (fileSize < endRecordLength)
        return std::nullopt;
    const std::uint64_t tailStart =
        fileSize - std::min<std::uint64_t>(fileSize, endRecordLength + largestComment);
    const auto tail = window.get(tailStart, static_cast<std::size_t>(fileSize - tailStart));
    if (!tail)
        return std::nullopt;
    const std::string text(*tail);
    // The last end record whose comment fits in the file.
    std::optional<std::size_t> at;
    for (std::size_t position = text.size() - endRecordLength + 1; position-- > 0;) {
        if (std::string_view(text).substr(position, 4) == endSignature &&
            position + endRecordLength + little(text, position + 20, 2) <= text.size()) {
            at = position;
            break;
        }
    }
    if (!at)
        return std::nullopt;
    const std::string_view record = std::string_view(text).substr(*at, endRecordLength);
    const std::uint64_t recordOffset = tailStart + *at;
    const std::uint64_t disk = little(record, 4, 2), directoryDisk = little(record, 6, 2);
    const std::uint64_t entriesHere = little(record, 8, 2), entries = little(record, 10, 2);
    const std::uint64_t size = little(record, 12, 4), offset = little(record, 16, 4);

    std::optional<std::string_view> locator;
    if (recordOffset >= locatorLength) {
        locator = window.get(recordOffset - locatorLength, locatorLength);
        if (locator && locator->substr(0, 4) != locatorSignature)
            locator.reset();
    }
    if (!locator) {
        const bool needsZip64 = disk == 0xFFFF || directoryDisk == 0xFFFF || entriesHere == 0xFFFF ||
                                entries == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF;
        if (needsZip64 || disk != 0 || directoryDisk != 0 || entriesHere != entries)
            return std::nullopt;
        return Directory{size, entries, recordOffset, true};
    }

    const std::string locatorBytes(*locator);
    const std::uint64_t locatorOffset = recordOffset - locatorLength;
    if (little(locatorBytes, 4, 4) != 0 || little(locatorBytes, 16, 4) > 1)
        return std::nullopt;
    // Where the locator says, or, with data before the archive, just before the locator.
    std::optional<std::string> zip64Record;
    std::uint64_t zip64Offset = little(locatorBytes, 8, 8);
    for (const std::uint64_t candidate : {zip64Offset, locatorOffset - zip64EndRecordLength}) {
        if (candidate > locatorOffset || locatorOffset - candidate < zip64EndRecordLength)
            continue;
        if (const auto bytes = window.get(candidate, zip64EndRecordLength);
            bytes && bytes->substr(0, 4) == zip64EndSignature) {
            zip64Record = std::string(*bytes);
            zip64Offset = candidate;
            break;
        }
    }
    if (!zip64Record)
        return std::nullopt;
    const std::string_view zip64 = *zip64Record;
    if (little(zip64, 16, 4) != 0 || little(zip64, 20, 4) != 0 ||
        little(zip64, 24, 8) != little(zip64, 32, 8))
        return std::nullopt;
    return Directory{little(zip64, 40, 8), little(zip64, 32, 8), zip64Offset, false};
}

} // namespace

std::optional<ArchiveContents> contents(std::uint64_t fileSize, const Reader& read) {
    Window window(read, fileSize);
    auto directory = locate(fileSize, window);
    if (!directory || directory->size > directory->end)
        return std::nullopt;
    // The directory ends where the record after it starts. Its own offset is not used: with data
    // in front of the archive it counts from the archive's start, not the file's.
    const std::uint64_t start = directory->end - directory->size;
    const std::uint64_t end = directory->end;
    std::uint64_t position = start, count = 0, total = 0;
    bool namesDeclaredUnicode = true;
    while (position < end) {
        if (end - position < entryHeaderLength)
            return std::nullopt;
        const auto header = window.get(position, entryHeaderLength);
        if (!header || header->substr(0, 4) != entrySignature)
            return std::nullopt;
        const std::string_view fixed = *header;
        // A masked directory hides the real sizes.
        const std::uint64_t flags = little(fixed, 8, 2);
        if (flags & 0x2000)
            return std::nullopt;
        std::uint64_t size = little(fixed, 24, 4);
        const std::uint64_t nameLength = little(fixed, 28, 2), extraLength = little(fixed, 30, 2),
                            commentLength = little(fixed, 32, 2);
        const std::uint64_t length = entryHeaderLength + nameLength + extraLength + commentLength;
        if (end - position < length)
            return std::nullopt;
        if (namesDeclaredUnicode) {
            const auto name =
                window.get(position + entryHeaderLength, static_cast<std::size_t>(nameLength));
            if (!name)
                return std::nullopt;
            const bool ascii = std::all_of(name->begin(), name->end(),
                                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            namesDeclaredUnicode =
                ascii || ((flags & unicodeNameFlag) && ZipNames::decode(std::string(*name), ZipEncoding::utf8));
        }
        if (size == 0xFFFFFFFF) {
            // The real size is the first field of the ZIP64 extra block.
            const auto extra =
                window.get(position + entryHeaderLength + nameLength, static_cast<std::size_t>(extraLength));
            if (!extra)
                return std::nullopt;
            const std::string blocks(*extra);
            std::optional<std::uint64_t> found;
            for (std::size_t at = 0; at + 4 <= blocks.size();) {
                const std::uint64_t id = little(blocks, at, 2), blockLength = little(blocks, at + 2, 2);
                if (blockLength > blocks.size() - at - 4)
                    break;
                if (id == 0x0001 && blockLength >= 8) {
                    found = little(blocks, at + 4, 8);
                    break;
                }
                at += 4 + static_cast<std::size_t>(blockLength);
            }
            if (!found)
                return std::nullopt;
            size = *found;
        }
        total = size > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + size;
        position += length;
        ++count;
    }
    const bool countAgrees =
        count == directory->entries || (directory->countMayWrap && count % 0x10000 == directory->entries);
    if (!countAgrees)
        return std::nullopt;
    return ArchiveContents{total, count, namesDeclaredUnicode};
}

} // namespace corvella::ZipDirectory
