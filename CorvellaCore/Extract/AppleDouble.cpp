/*
 * Reads big-endian fields out of an AppleDouble file and collects its attributes as copied name
 * and value pairs. attributes() walks the entry table and hands the tail of a long Finder
 * information entry to readAttributeBlock(), which appends to the same result. Reads go through
 * bounds-checked helpers that answer nothing when the data is too short. Pairs already collected
 * are kept when a later part cannot be read.
 */
#include "CorvellaCore/Extract/AppleDouble.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace corvella::AppleDouble {

namespace {

constexpr std::uint32_t magic = 0x00051607;
constexpr std::uint32_t resourceForkEntry = 2;
constexpr std::uint32_t finderInfoEntry = 9;
constexpr std::size_t finderInfoLength = 32;

std::optional<std::uint32_t> u32(std::string_view data, std::size_t offset) {
    // The subtraction comes after the offset check, so it cannot wrap below zero, and offset + 4
    // is never computed, so that cannot overflow.
    if (offset > data.size() || data.size() - offset < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(data[offset + i]);
    return value;
}

std::optional<std::uint16_t> u16(std::string_view data, std::size_t offset) {
    if (offset > data.size() || data.size() - offset < 2)
        return std::nullopt;
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[offset]) << 8) |
                                      static_cast<unsigned char>(data[offset + 1]));
}

std::optional<std::string_view> slice(std::string_view data, std::uint64_t offset, std::uint64_t length) {
    // Same order as in u32(): length is compared with what remains after offset. An empty slice at
    // the very end is allowed.
    if (offset > data.size() || length > data.size() - offset)
        return std::nullopt;
    return data.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
}

// The "ATTR" block that follows the Finder information: a header, then entries of (offset,
// length, flags, name length, name), each aligned to four bytes; offsets count from the file start.
void readAttributeBlock(std::string_view data, std::size_t start,
                        std::vector<std::pair<std::string, std::string>>& out) {
    // An empty optional differs from every number, so data too short for the marker is turned away
    // here too.
    if (u32(data, start) != 0x41545452u) // "ATTR"
        return;
    const auto count = u16(data, start + 34);
    if (!count)
        return;
    std::size_t at = start + 36;
    for (std::uint16_t i = 0; i < *count; ++i) {
        const auto offset = u32(data, at);
        const auto length = u32(data, at + 4);
        // The two reads reach only byte at + 7, while the name length sits at at + 10, so at + 11
        // bytes must exist before it is indexed.
        if (!offset || !length || at + 11 > data.size())
            return;
        const std::size_t nameLength = static_cast<unsigned char>(data[at + 10]);
        const auto nameBytes = slice(data, at + 11, nameLength);
        const auto value = slice(data, *offset, *length);
        if (!nameBytes || !value)
            return;
        std::string name(*nameBytes);
        // The stored length may take in a terminating zero byte. The name is cut at the first one,
        // and a name left empty is skipped without ending the loop.
        if (const auto end = name.find('\0'); end != std::string::npos)
            name.resize(end);
        if (!name.empty())
            out.emplace_back(std::move(name), std::string(*value));
        // Rounds up to the next multiple of four: at = 120 with a 14-byte name ends at 145, and
        // (145 + 3) with its low two bits cleared gives 148.
        at = (at + 11 + nameLength + 3) & ~static_cast<std::size_t>(3);
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> attributes(std::string_view data) {
    std::vector<std::pair<std::string, std::string>> result;
    if (u32(data, 0) != magic)
        return result;
    const auto count = u16(data, 24);
    if (!count)
        return result;
    for (std::uint16_t i = 0; i < *count; ++i) {
        const std::size_t at = 26 + static_cast<std::size_t>(i) * 12;
        const auto id = u32(data, at);
        const auto offset = u32(data, at + 4);
        const auto length = u32(data, at + 8);
        // Table entries lie one after another, so when one does not fit, no later one can. A body
        // out of bounds, below, costs only its own entry.
        if (!id || !offset || !length)
            break;
        const auto entry = slice(data, *offset, *length);
        if (!entry)
            continue;
        if (*id == finderInfoEntry && entry->size() >= finderInfoLength) {
            const std::string_view info = entry->substr(0, finderInfoLength);
            // Finder information of nothing but zeros is not reported, though the attribute block
            // behind it is still read.
            if (std::any_of(info.begin(), info.end(), [](char c) { return c != 0; }))
                result.emplace_back("com.apple.FinderInfo", std::string(info));
            if (entry->size() > finderInfoLength + 2)
                readAttributeBlock(data, *offset + finderInfoLength + 2, result);
        } else if (*id == resourceForkEntry && !entry->empty()) {
            result.emplace_back("com.apple.ResourceFork", std::string(*entry));
        }
    }
    return result;
}

} // namespace corvella::AppleDouble
