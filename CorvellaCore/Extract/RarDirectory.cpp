#include "CorvellaCore/Extract/RarDirectory.h"

#include <blake2.h>
#include <lzma.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <map>
#include <vector>
#include <string_view>

namespace corvella::RarDirectory {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view rar4Marker = "Rar!\x1A\x07\x00"sv;
constexpr std::string_view rar5Signature = "Rar!\x1A\x07\x01\x00"sv;

// However many blocks a volume holds, the walk ends: every block moves on by at least its header.
constexpr std::uint64_t largestRar5Header = 2u << 20;

// UTF-8 of the name; a lone surrogate becomes U+FFFD.
std::string utf8(const icu::UnicodeString& name) {
    std::string out;
    name.toUTF8String(out);
    return out;
}

// A 4.x name field marked Unicode: the plain name, a zero byte and the Unicode name packed
// against it. Without the zero byte the field is UTF-8 itself.
//
// The packed form starts with a high byte; then a flags byte gives, two bits at a time from the
// top, how each of the next characters is told: 0 one byte (high byte 0), 1 one byte under the
// high byte, 2 two bytes (low first), 3 a run copied from the plain name (a length byte, and when
// its top bit is set a correction byte added to each copied byte, under the high byte).
std::string unicodeName4(std::string_view field) {
    const auto zero = field.find('\0');
    if (zero == std::string_view::npos)
        return std::string(field);
    const std::string_view plain = field.substr(0, zero);
    const std::string_view packed = field.substr(zero + 1);
    const auto byte = [&packed](std::size_t at) { return static_cast<std::uint16_t>(static_cast<unsigned char>(packed[at])); };
    constexpr std::size_t longest = 0x10000;
    icu::UnicodeString units;
    const auto count = [&units] { return static_cast<std::size_t>(units.length()); };
    std::size_t at = 0;
    if (packed.empty())
        return std::string(plain);
    const std::uint16_t high = byte(at++);
    unsigned flags = 0, flagBits = 0;
    while (at < packed.size() && count() < longest) {
        if (flagBits == 0) {
            flags = byte(at++);
            flagBits = 8;
            if (at >= packed.size())
                break;
        }
        switch (flags >> 6 & 3) {
        case 0:
            units.append(static_cast<char16_t>(byte(at++)));
            break;
        case 1:
            units.append(static_cast<char16_t>(byte(at++) | high << 8));
            break;
        case 2:
            if (at + 1 >= packed.size())
                return utf8(units);
            units.append(static_cast<char16_t>(byte(at) | byte(at + 1) << 8));
            at += 2;
            break;
        case 3: {
            unsigned length = byte(at++);
            const bool corrected = (length & 0x80) != 0;
            std::uint16_t correction = 0;
            if (corrected) {
                if (at >= packed.size())
                    return utf8(units);
                correction = byte(at++);
            }
            for (length = (length & 0x7F) + 2; length > 0 && count() < plain.size(); --length) {
                const auto from = static_cast<std::uint16_t>(static_cast<unsigned char>(plain[count()]));
                units.append(corrected ? static_cast<char16_t>(((from + correction) & 0xFF) | high << 8)
                                       : static_cast<char16_t>(from));
            }
            break;
        }
        }
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    return utf8(units);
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
std::optional<Listing> readRar4(std::uint64_t fileSize, const Reader& read, std::stop_token stop) {
    constexpr unsigned mainBlock = 0x73, fileBlock = 0x74, oldCommentBlock = 0x75, endBlock = 0x7B;
    constexpr unsigned headersEncrypted = 0x0080, commentInside = 0x0002, solidArchive = 0x0008;
    // RAR 1.5 and 2.0 keep the archive comment inside the archive header, after its own 13 bytes,
    // as a block of its own with its own CRC; the archive header's CRC covers those 13 bytes only.
    constexpr std::size_t mainFields = 13, commentFields = 13;
    constexpr unsigned storedMethod = 0x30;
    constexpr unsigned splitBefore = 0x0001, splitAfter = 0x0002, dataEncrypted = 0x0004, fileComment = 0x0008;
    constexpr unsigned solidEntry = 0x0010, folderFlags = 0x00E0, unicodeName = 0x0200;
    constexpr unsigned largeSizes = 0x0100, longBlock = 0x8000;
    constexpr unsigned nextVolume = 0x0001;
    constexpr std::size_t fileFields = 32; // through the attributes; 64-bit sizes follow
    constexpr unsigned unixHost = 3, firstModernVersion = 29;

    Listing listing;
    Summary& summary = listing.summary;
    bool lastSplitAfter = false;
    std::uint64_t at = rar4Marker.size();
    while (at < fileSize) {
        if (stop.stop_requested())
            return std::nullopt;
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
        const auto crc16Holds = [](std::string_view block) {
            return (crc32(0, block.substr(2)) & 0xFFFF) == little(block, 0, 2);
        };
        // A comment of RAR 1.5 and 2.0 inside a header: a block of its own 13 bytes (CRC16, type,
        // flags, size, text size, version, method, the text's CRC16) and the text. A stored text
        // has its CRC checked as well; a packed one is not unpacked.
        const auto commentHolds = [&crc16Holds](std::string_view comment) {
            if (comment.size() < commentFields || static_cast<unsigned char>(comment[2]) != oldCommentBlock ||
                !crc16Holds(comment.substr(0, commentFields)))
                return false;
            const std::uint64_t size = little(comment, 5, 2);
            if (static_cast<unsigned char>(comment[10]) != storedMethod)
                return true;
            return size >= commentFields && size <= comment.size() &&
                   (crc32(0, comment.substr(commentFields, static_cast<std::size_t>(size) - commentFields)) &
                    0xFFFF) == little(comment, 11, 2);
        };
        // RAR 1.5 and 2.0 keep a file's comment in its header too, after the name; the header's CRC
        // then covers it up to the end of the name.
        const auto fileCommentHolds = [&] {
            if (type != fileBlock || !(flags & fileComment) || header.size() < fileFields)
                return false;
            const std::size_t nameEnd = fileFields + ((flags & largeSizes) ? 8 : 0) +
                                        static_cast<std::size_t>(little(header, 26, 2));
            return nameEnd < header.size() && crc16Holds(std::string_view(header).substr(0, nameEnd)) &&
                   commentHolds(std::string_view(header).substr(nameEnd));
        };
        // A header of its own 13 bytes holds no comment, whatever its flag says.
        const bool oldComment = type == mainBlock && (flags & commentInside) && header.size() > mainFields;
        if (oldComment) {
            summary.oldVersion = true;
            if (!crc16Holds(std::string_view(header).substr(0, mainFields)) ||
                !commentHolds(std::string_view(header).substr(mainFields))) {
                summary.damaged = true;
                return listing;
            }
        } else if (!crc16Holds(header)) {
            if (!fileCommentHolds()) {
                summary.damaged = true;
                return listing;
            }
            summary.oldVersion = true;
        }
        std::uint64_t dataSize = 0;
        if (type == fileBlock || (flags & longBlock)) {
            if (size < 11)
                return std::nullopt;
            dataSize = little(header, 7, 4);
        }
        if (type == mainBlock && (flags & headersEncrypted)) {
            return Listing{.summary = {.encrypted = true}};
        } else if (type == mainBlock) {
            summary.solid = summary.solid || (flags & solidArchive) != 0;
        } else if (type == oldCommentBlock) {
            summary.oldVersion = true;
        } else if (type == fileBlock) {
            if (flags & dataEncrypted)
                return Listing{.summary = {.encrypted = true}};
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

            const std::size_t nameAt = fileFields + ((flags & largeSizes) ? 8 : 0);
            const auto nameSize = static_cast<std::size_t>(little(header, 26, 2));
            const std::string_view field =
                std::string_view(header).substr(std::min(nameAt, header.size())).substr(0, nameSize);
            Entry entry;
            entry.name = (flags & unicodeName) ? unicodeName4(field) : std::string(field);
            std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
            const auto host = static_cast<unsigned char>(header[15]);
            const auto attributes = little(header, 28, 4);
            if ((flags & folderFlags) == folderFlags)
                entry.kind = Entry::Kind::folder;
            else if (host == unixHost && (attributes & 0xF000) == 0xA000)
                entry.kind = Entry::Kind::link;
            entry.size = unpacked;
            entry.continues = (flags & splitAfter) != 0;
            if (!entry.continues)
                entry.crc = static_cast<std::uint32_t>(little(header, 16, 4));
            entry.solid = (flags & solidEntry) != 0;
            const auto version = static_cast<unsigned char>(header[24]);
            const auto method = static_cast<unsigned char>(header[25]);
            entry.oldCompression =
                entry.kind == Entry::Kind::file && method != storedMethod && version < firstModernVersion;
            // A stored entry may name an old version as the one needed to unpack it whatever wrote
            // it: only data compressed the old way tells.
            summary.oldVersion = summary.oldVersion || entry.oldCompression;
            summary.solid = summary.solid || entry.solid;
            listing.entries.push_back(std::move(entry));
        } else if (type == endBlock) {
            summary.continues = (flags & nextVolume) != 0;
            return listing;
        }
        const auto next = advance(at, size + dataSize);
        if (!next)
            return std::nullopt;
        at = *next;
    }
    // Archives of old versions end without an end block.
    summary.continues = lastSplitAfter;
    return listing;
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

// The first record of the type in the extra area of a file header: what follows its type.
std::optional<std::string_view> record(std::string_view extra, std::uint64_t wanted) {
    std::size_t at = 0;
    while (at < extra.size()) {
        const auto size = vint(extra, at);
        if (!size || *size > extra.size() - at)
            return std::nullopt;
        std::size_t inside = at;
        const std::string_view whole = extra.substr(0, at + static_cast<std::size_t>(*size));
        if (const auto type = vint(whole, inside); type && *type == wanted)
            return whole.substr(inside);
        at += static_cast<std::size_t>(*size);
    }
    return std::nullopt;
}

bool hasRecord(std::string_view extra, std::uint64_t wanted) {
    return record(extra, wanted).has_value();
}

// The BLAKE2sp digest a file hash record holds; none for another kind of hash.
std::optional<std::string> blake2spRecord(std::string_view extra) {
    constexpr std::uint64_t hashRecord = 0x02, blake2spHash = 0;
    constexpr std::size_t digestSize = 32;
    const std::optional<std::string_view> body = record(extra, hashRecord);
    if (!body)
        return std::nullopt;
    std::size_t at = 0;
    const auto kind = vint(*body, at);
    if (!kind || *kind != blake2spHash || body->size() - at < digestSize)
        return std::nullopt;
    return std::string(body->substr(at, digestSize));
}

// RAR 5.0: CRC32, the header's size as a vint, then the header (type, flags, optional extra and
// data sizes, the type's fields, the extra area) and the block's data.
std::optional<Listing> readRar5(std::uint64_t fileSize, const Reader& read, std::stop_token stop) {
    constexpr std::uint64_t mainBlock = 1, fileBlock = 2, encryptionBlock = 4, endBlock = 5;
    constexpr std::uint64_t solidArchive = 0x0004;
    constexpr std::uint64_t hasExtra = 0x0001, hasData = 0x0002, splitBefore = 0x0008, splitAfter = 0x0010;
    constexpr std::uint64_t folderEntry = 0x0001, timeField = 0x0002, crcField = 0x0004, sizeUnknown = 0x0008;
    constexpr std::uint64_t solidData = 0x0040;
    constexpr std::uint64_t nextVolume = 0x0001;
    constexpr std::uint64_t encryptionRecord = 0x01, redirectionRecord = 0x05;

    Listing listing;
    Summary& summary = listing.summary;
    bool lastSplitAfter = false;
    std::uint64_t at = rar5Signature.size();
    while (at < fileSize) {
        if (stop.stop_requested())
            return std::nullopt;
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
        if (crc32(0, start->substr(4, sizeEnd - 4) + std::string(header)) != little(*start, 0, 4)) {
            summary.damaged = true;
            return listing;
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
            return Listing{.summary = {.encrypted = true}};
        if (*type == mainBlock) {
            if (const auto archiveFlags = vint(header, field))
                summary.solid = summary.solid || (*archiveFlags & solidArchive) != 0;
        } else if (*type == fileBlock) {
            const auto fileFlags = vint(header, field);
            const auto unpacked = vint(header, field);
            const auto attributes = vint(header, field);
            if (!fileFlags || !unpacked || !attributes)
                return std::nullopt;
            const std::string_view extra = header.substr(header.size() - static_cast<std::size_t>(extraSize));
            if (extraSize > 0 && hasRecord(extra, encryptionRecord))
                return Listing{.summary = {.encrypted = true}};
            field += *fileFlags & timeField ? 4 : 0;
            const std::size_t crcAt = field;
            field += *fileFlags & crcField ? 4 : 0;
            if (field > header.size())
                return std::nullopt;
            if (!(*flags & splitBefore) && !(*fileFlags & sizeUnknown))
                addSaturating(summary.unpackedSize, *unpacked);
            lastSplitAfter = (*flags & splitAfter) != 0;

            Entry entry;
            entry.kind = (*fileFlags & folderEntry)          ? Entry::Kind::folder
                         : hasRecord(extra, redirectionRecord) ? Entry::Kind::link
                                                               : Entry::Kind::file;
            entry.size = *unpacked;
            entry.continues = (*flags & splitAfter) != 0;
            if ((*fileFlags & crcField) && !entry.continues)
                entry.crc = static_cast<std::uint32_t>(little(header, crcAt, 4));
            if (!entry.continues && extraSize > 0)
                entry.blake2sp = blake2spRecord(extra);
            const auto compression = vint(header, field);
            const auto host = compression ? vint(header, field) : std::nullopt;
            const auto nameSize = host ? vint(header, field) : std::nullopt;
            if (compression)
                entry.solid = (*compression & solidData) != 0;
            summary.solid = summary.solid || entry.solid;
            if (nameSize && *nameSize <= header.size() - field)
                entry.name = std::string(header.substr(field, static_cast<std::size_t>(*nameSize)));
            listing.entries.push_back(std::move(entry));
        } else if (*type == endBlock) {
            const auto endFlags = vint(header, field);
            if (!endFlags)
                return std::nullopt;
            summary.continues = (*endFlags & nextVolume) != 0;
            return listing;
        }
        const auto next = advance(at, sizeEnd + *headerSize);
        const auto afterData = next ? advance(*next, dataSize) : std::nullopt;
        if (!afterData)
            return std::nullopt;
        at = *afterData;
    }
    summary.continues = lastSplitAfter;
    return listing;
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

std::optional<Listing> list(std::uint64_t fileSize, const Reader& read, std::stop_token stop) {
    const std::optional<std::string> start = read(0, rar5Signature.size());
    if (!start)
        return std::nullopt;
    if (start->starts_with(rar5Signature))
        return readRar5(fileSize, read, stop);
    if (start->starts_with(rar4Marker))
        return readRar4(fileSize, read, stop);
    return std::nullopt;
}

std::optional<std::string> extractedPath(const std::string& name) {
    std::string path;
    std::size_t at = 0;
    while (at <= name.size()) {
        const std::size_t end = std::min(name.find('/', at), name.size());
        const std::string_view part = std::string_view(name).substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return std::nullopt;
        if (!path.empty())
            path += '/';
        path += part;
    }
    if (path.empty())
        return std::nullopt;
    return path;
}

std::vector<ExpectedFile> expectedFiles(const std::vector<Entry>& entries) {
    // The last entry of each path, in the order the paths first appear.
    std::map<std::string, std::size_t> last;
    std::vector<std::string> order;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::optional<std::string> path = extractedPath(entries[i].name);
        if (!path)
            continue;
        const auto [it, added] = last.insert_or_assign(*path, i);
        if (added)
            order.push_back(*path);
    }
    std::vector<ExpectedFile> expected;
    for (const std::string& path : order) {
        const Entry& entry = entries[last.at(path)];
        if (entry.kind != Entry::Kind::file || entry.continues)
            continue;
        expected.push_back({path, entry.size, entry.crc, entry.blake2sp});
    }
    return expected;
}

std::uint32_t crc32(std::uint32_t running, std::string_view bytes) {
    return lzma_crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), running);
}

// BLAKE2sp is a tree of BLAKE2s: eight leaves take the data's 64-byte blocks in turn (block k goes
// to leaf k mod 8), and a root hashes their eight digests. It is built here from the library's
// BLAKE2s alone, on the calling thread: the library's own BLAKE2sp starts a team of threads at
// every update, which costs tens of milliseconds a call whatever its size.
struct Blake2sp::State {
    static constexpr std::size_t leafCount = 8;
    static constexpr std::size_t blockSize = BLAKE2S_BLOCKBYTES;

    std::array<blake2s_state, leafCount> leaves;
    blake2s_state root;
    std::uint64_t added = 0;

    // One node of the tree: its place (leaf `offset` at depth 0, or the root at depth 1), and
    // whether it is the last of its level.
    static void start(blake2s_state& node, std::uint8_t offset, std::uint8_t depth, bool last) {
        blake2s_param parameters{};
        parameters.digest_length = BLAKE2S_OUTBYTES;
        parameters.fanout = leafCount;
        parameters.depth = 2;
        parameters.node_offset[0] = offset;
        parameters.node_depth = depth;
        parameters.inner_length = BLAKE2S_OUTBYTES;
        blake2s_init_param(&node, &parameters);
        node.last_node = last ? 1 : 0;
    }
};

Blake2sp::Blake2sp() : state_(std::make_unique<State>()) {
    for (std::size_t i = 0; i < State::leafCount; ++i)
        State::start(state_->leaves[i], static_cast<std::uint8_t>(i), 0, i == State::leafCount - 1);
    State::start(state_->root, 0, 1, true);
}

Blake2sp::~Blake2sp() = default;

void Blake2sp::add(std::string_view bytes) {
    State& state = *state_;
    const auto* at = reinterpret_cast<const std::uint8_t*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t inBlock = static_cast<std::size_t>(state.added % State::blockSize);
        const std::size_t leaf = static_cast<std::size_t>(state.added / State::blockSize % State::leafCount);
        const std::size_t piece = std::min(left, State::blockSize - inBlock);
        blake2s_update(&state.leaves[leaf], at, piece);
        at += piece;
        left -= piece;
        state.added += piece;
    }
}

std::string Blake2sp::digest() {
    State& state = *state_;
    std::array<std::uint8_t, BLAKE2S_OUTBYTES> leafDigest;
    for (blake2s_state& leaf : state.leaves) {
        blake2s_final(&leaf, leafDigest.data(), leafDigest.size());
        blake2s_update(&state.root, leafDigest.data(), leafDigest.size());
    }
    std::string out(BLAKE2S_OUTBYTES, '\0');
    blake2s_final(&state.root, reinterpret_cast<std::uint8_t*>(out.data()), out.size());
    return out;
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
