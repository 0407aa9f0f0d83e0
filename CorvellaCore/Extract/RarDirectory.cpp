#include "CorvellaCore/Extract/RarDirectory.h"

#include <lzma.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

namespace corvella::RarDirectory {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view rar4Marker = "Rar!\x1A\x07\x00"sv;
constexpr std::string_view rar5Signature = "Rar!\x1A\x07\x01\x00"sv;

// However many blocks a volume holds, the walk ends: every block moves on by at least its header.
constexpr std::uint64_t largestRar5Header = 2u << 20;

std::uint32_t crc32(std::string_view bytes) {
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t length) {
    std::uint64_t value = 0;
    for (std::size_t i = length; i-- > 0;)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void addSaturating(std::uint64_t& total, std::uint64_t value) {
    total = value > std::numeric_limits<std::uint64_t>::max() - total
                ? std::numeric_limits<std::uint64_t>::max()
                : total + value;
}

// Where the next block starts, or none when it would lie beyond what 64 bits hold.
std::optional<std::uint64_t> advance(std::uint64_t at, std::uint64_t by) {
    if (by > std::numeric_limits<std::uint64_t>::max() - at)
        return std::nullopt;
    return at + by;
}

// RAR 4.x: a 7-byte header (CRC16, type, flags, size) and, for file blocks and blocks marked
// long, a 32-bit size of the data that follows the header.
std::optional<Summary> readRar4(std::uint64_t fileSize, const Reader& read) {
    constexpr unsigned mainBlock = 0x73, fileBlock = 0x74, endBlock = 0x7B;
    constexpr unsigned headersEncrypted = 0x0080;
    constexpr unsigned splitBefore = 0x0001, splitAfter = 0x0002, dataEncrypted = 0x0004;
    constexpr unsigned largeSizes = 0x0100, longBlock = 0x8000;
    constexpr unsigned nextVolume = 0x0001;
    constexpr std::size_t fileFields = 32; // through the attributes; 64-bit sizes follow

    Summary summary;
    bool lastSplitAfter = false;
    std::uint64_t at = rar4Marker.size();
    while (at < fileSize) {
        const std::optional<std::string> head = read(at, 7);
        if (!head || head->size() < 7)
            return std::nullopt;
        const unsigned type = static_cast<unsigned char>((*head)[2]);
        const auto flags = static_cast<unsigned>(little(*head, 3, 2));
        const std::uint64_t size = little(*head, 5, 2);
        if (size < 7)
            return std::nullopt;
        const std::optional<std::string> whole = read(at, static_cast<std::size_t>(size));
        if (!whole || whole->size() < size)
            return std::nullopt;
        const std::string& header = *whole;
        if ((crc32(std::string_view(header).substr(2)) & 0xFFFF) != little(header, 0, 2)) {
            summary.damaged = true;
            return summary;
        }
        std::uint64_t dataSize = 0;
        if (type == fileBlock || (flags & longBlock)) {
            if (size < 11)
                return std::nullopt;
            dataSize = little(header, 7, 4);
        }
        if (type == mainBlock && (flags & headersEncrypted)) {
            return Summary{.encrypted = true};
        } else if (type == fileBlock) {
            if (flags & dataEncrypted)
                return Summary{.encrypted = true};
            if (header.size() < fileFields || ((flags & largeSizes) && header.size() < fileFields + 8))
                return std::nullopt;
            std::uint64_t unpacked = little(header, 11, 4);
            if (flags & largeSizes) {
                dataSize |= little(header, fileFields, 4) << 32;
                unpacked |= little(header, fileFields + 4, 4) << 32;
            }
            if (!(flags & splitBefore))
                addSaturating(summary.unpackedSize, unpacked);
            lastSplitAfter = (flags & splitAfter) != 0;
        } else if (type == endBlock) {
            summary.continues = (flags & nextVolume) != 0;
            return summary;
        }
        const auto next = advance(at, size + dataSize);
        if (!next)
            return std::nullopt;
        at = *next;
    }
    // Archives of old versions end without an end block.
    summary.continues = lastSplitAfter;
    return summary;
}

// A RAR 5.0 variable-length integer: seven bits a byte, lowest first, the top bit set on every
// byte but the last.
std::optional<std::uint64_t> vint(std::string_view bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    return std::nullopt;
}

// True when the extra area of a file header holds a file encryption record.
bool hasEncryptionRecord(std::string_view extra) {
    constexpr std::uint64_t encryptionRecord = 0x01;
    std::size_t at = 0;
    while (at < extra.size()) {
        const auto size = vint(extra, at);
        if (!size || *size > extra.size() - at)
            return false;
        std::size_t inside = at;
        const std::string_view record = extra.substr(0, at + static_cast<std::size_t>(*size));
        if (const auto type = vint(record, inside); type && *type == encryptionRecord)
            return true;
        at += static_cast<std::size_t>(*size);
    }
    return false;
}

// RAR 5.0: CRC32, the header's size as a vint, then the header (type, flags, optional extra and
// data sizes, the type's fields, the extra area) and the block's data.
std::optional<Summary> readRar5(std::uint64_t fileSize, const Reader& read) {
    constexpr std::uint64_t fileBlock = 2, encryptionBlock = 4, endBlock = 5;
    constexpr std::uint64_t hasExtra = 0x0001, hasData = 0x0002, splitBefore = 0x0008, splitAfter = 0x0010;
    constexpr std::uint64_t timeField = 0x0002, crcField = 0x0004, sizeUnknown = 0x0008;
    constexpr std::uint64_t nextVolume = 0x0001;

    Summary summary;
    bool lastSplitAfter = false;
    std::uint64_t at = rar5Signature.size();
    while (at < fileSize) {
        const std::optional<std::string> start = read(at, 4 + 3);
        if (!start || start->size() < 5)
            return std::nullopt;
        std::size_t sizeEnd = 4;
        const auto headerSize = vint(std::string_view(*start).substr(0, 7), sizeEnd);
        if (!headerSize || *headerSize == 0 || *headerSize > largestRar5Header)
            return std::nullopt;
        const std::optional<std::string> body = read(at + sizeEnd, static_cast<std::size_t>(*headerSize));
        if (!body || body->size() < *headerSize)
            return std::nullopt;
        const std::string_view header = *body;
        if (crc32(start->substr(4, sizeEnd - 4) + std::string(header)) != little(*start, 0, 4)) {
            summary.damaged = true;
            return summary;
        }
        std::size_t field = 0;
        const auto type = vint(header, field);
        const auto flags = vint(header, field);
        if (!type || !flags)
            return std::nullopt;
        std::uint64_t extraSize = 0, dataSize = 0;
        if (*flags & hasExtra) {
            const auto value = vint(header, field);
            if (!value || *value > header.size())
                return std::nullopt;
            extraSize = *value;
        }
        if (*flags & hasData) {
            const auto value = vint(header, field);
            if (!value)
                return std::nullopt;
            dataSize = *value;
        }
        if (*type == encryptionBlock)
            return Summary{.encrypted = true};
        if (*type == fileBlock) {
            const auto fileFlags = vint(header, field);
            const auto unpacked = vint(header, field);
            const auto attributes = vint(header, field);
            if (!fileFlags || !unpacked || !attributes)
                return std::nullopt;
            if (extraSize > 0 &&
                hasEncryptionRecord(header.substr(header.size() - static_cast<std::size_t>(extraSize))))
                return Summary{.encrypted = true};
            field += (*fileFlags & timeField ? 4 : 0) + (*fileFlags & crcField ? 4 : 0);
            if (field > header.size())
                return std::nullopt;
            if (!(*flags & splitBefore) && !(*fileFlags & sizeUnknown))
                addSaturating(summary.unpackedSize, *unpacked);
            lastSplitAfter = (*flags & splitAfter) != 0;
        } else if (*type == endBlock) {
            const auto endFlags = vint(header, field);
            if (!endFlags)
                return std::nullopt;
            summary.continues = (*endFlags & nextVolume) != 0;
            return summary;
        }
        const auto next = advance(at, sizeEnd + *headerSize);
        const auto afterData = next ? advance(*next, dataSize) : std::nullopt;
        if (!afterData)
            return std::nullopt;
        at = *afterData;
    }
    summary.continues = lastSplitAfter;
    return summary;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(text.end() - static_cast<std::ptrdiff_t>(end.size()), text.end(), end.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal number `digits` plus one, as many digits long or one longer when all were nines.
std::string incremented(std::string digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return digits;
        }
        digits[i] = '0';
    }
    return "1" + digits;
}

} // namespace

std::optional<Summary> read(std::uint64_t fileSize, const Reader& read) {
    const std::optional<std::string> start = read(0, rar5Signature.size());
    if (!start)
        return std::nullopt;
    if (start->starts_with(rar5Signature))
        return readRar5(fileSize, read);
    if (start->starts_with(rar4Marker))
        return readRar4(fileSize, read);
    return std::nullopt;
}

std::optional<std::string> nextVolumeName(const std::string& name) {
    if (endsWithIgnoringCase(name, ".rar")) {
        const std::string stem = name.substr(0, name.size() - 4);
        std::size_t digits = stem.size();
        while (digits > 0 && isDigit(stem[digits - 1]))
            --digits;
        if (digits < stem.size() && endsWithIgnoringCase(stem.substr(0, digits), ".part"))
            return stem.substr(0, digits) + incremented(stem.substr(digits)) + name.substr(name.size() - 4);
        // "x.rar" is followed by "x.r00", in the letter case of its own extension.
        return name.substr(0, name.size() - 2) + "00";
    }
    // "x.r00" … "x.r99", then "x.s00" and on.
    if (name.size() < 4 || name[name.size() - 4] != '.' || !isDigit(name[name.size() - 2]) ||
        !isDigit(name.back()))
        return std::nullopt;
    const char letter = name[name.size() - 3];
    if (std::tolower(static_cast<unsigned char>(letter)) < 'r' ||
        std::tolower(static_cast<unsigned char>(letter)) > 'y')
        return std::nullopt;
    const std::string number = incremented(name.substr(name.size() - 2));
    if (number.size() == 2)
        return name.substr(0, name.size() - 2) + number;
    return name.substr(0, name.size() - 3) + static_cast<char>(letter + 1) + "00";
}

} // namespace corvella::RarDirectory
