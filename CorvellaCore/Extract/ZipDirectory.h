#pragma once

#include "CorvellaCore/Extract/ArchiveContents.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvella {

// Reads a ZIP archive's central directory, which lists every entry with its unpacked size, without
// touching the entries' data: a few reads at the end of the file, however large the archive.
namespace ZipDirectory {

// Reads up to `length` bytes of the archive from `offset`; fewer only at the end of the file, none
// when the read fails.
using Reader = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

// The number of entries the central directory lists and the sum of their unpacked sizes (ZIP64
// sizes included), or none when the directory cannot be read with certainty: no end record, a
// directory spread over several volumes, a masked directory, an entry that does not parse, or fewer
// entries than the end record announces. Data before the archive (a self-extracting stub) is
// allowed for, as the end record's offsets then point short of the directory. Sums too large for
// 64 bits stay at the largest value. Whether every name is declared UTF-8 (or is ASCII) comes
// with them.
std::optional<ArchiveContents> contents(std::uint64_t fileSize, const Reader& read);

} // namespace ZipDirectory

} // namespace corvella
