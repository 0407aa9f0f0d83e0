#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvella {

// Reads a 7z archive's header, which gives the unpacked size of every solid block, without
// touching the blocks themselves: the signature at the start, then the header at the end, which
// 7-Zip usually stores compressed with LZMA.
namespace SevenZipDirectory {

// Reads up to `length` bytes of the archive from `offset`; fewer only at the end of the file, none
// when the read fails.
using Reader = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

// The sum of the unpacked sizes of the archive's entries, or none when the header cannot be read
// with certainty: not a 7z archive, a header that fails its checksum or does not parse, a header
// packed in a way other than LZMA, LZMA2 or stored (an encrypted one above all), or a header
// larger than is worth reading here. Sums too large for 64 bits stay at the largest value.
std::optional<std::uint64_t> unpackedSize(std::uint64_t fileSize, const Reader& read);

} // namespace SevenZipDirectory

} // namespace corvella
