#pragma once

#include "CorvellaCore/Extract/ArchiveContents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace corvella {

// Reads a 7z archive's header, which gives the unpacked size of every solid block, without
// touching the blocks themselves: the signature at the start, then the header at the end, which
// 7-Zip usually stores compressed with LZMA.
namespace SevenZipDirectory {

// Reads up to `length` bytes of the archive from `offset`; fewer only at the end of the file, none
// when the read fails.
using Reader = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

// A header packed inside a packed header unpacks while the outer one is still held: what every
// level holds together stays below `mostHeld`, and what one reading unpacks in all, tries at a
// header's beginning included, below `mostUnpacked`. A header that would need more is not read
// here, and the listing of 7-Zip itself is left to measure the archive.
inline constexpr std::uint64_t mostHeld = 64ull << 20;
inline constexpr std::uint64_t mostUnpacked = 2 * mostHeld;
// How much is unpacked between two looks at the stop request.
inline constexpr std::uint64_t unpackedBetweenLooks = 1ull << 20;

// What one reading cost, for those who watch it.
struct Usage {
    // The most unpacked header bytes held at once, over every level.
    std::uint64_t mostHeld = 0;
    // Every byte unpacked.
    std::uint64_t unpacked = 0;
};

using Contents = ArchiveContents;

// The contents the archive's header gives, or none when the header cannot be read with
// certainty: not a 7z archive, a header that fails its checksum or does not parse, a header packed
// in a way other than LZMA, LZMA2 or stored (an encrypted one above all), or a header larger than
// is worth reading here (see `mostHeld`). A stop request ends the reading within
// `unpackedBetweenLooks` bytes, with none. `usage`, when given, is told what the reading cost;
// `headersFail`, when given, whether the archive's own checksums found its headers damaged: the
// start header's, or the header's where the start header holds and the header lies within the file.
std::optional<Contents> contents(std::uint64_t fileSize, const Reader& read, std::stop_token stop = {},
                                 Usage* usage = nullptr, bool* headersFail = nullptr);

} // namespace SevenZipDirectory

} // namespace corvella
