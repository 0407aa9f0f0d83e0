#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace corvella {

// Walks the block headers of one RAR volume (the 4.x layout or the 5.0 one) without reading any
// entry's data: one small read per block, however large the entries are. It tells what an
// extractor that cannot decrypt must know before it starts: whether anything is encrypted, how
// much the volume's entries unpack to, and whether the volume says that another one follows.
namespace RarDirectory {

// Reads up to `length` bytes of the volume from `offset`; fewer only at the end of the file, none
// when the read fails.
using Reader = std::function<std::optional<std::string>(std::uint64_t offset, std::size_t length)>;

struct Summary {
    // The headers are encrypted, or an entry's data is. Nothing else is read once this is seen.
    bool encrypted = false;
    // The unpacked sizes of the entries that start in this volume (a piece continued from an
    // earlier volume counts there). Sums too large for 64 bits stay at the largest value.
    std::uint64_t unpackedSize = 0;
    // The volume's end block says another volume follows, or (without one) its last entry goes on
    // in the next volume.
    bool continues = false;
    // A header's CRC does not match it: the walk stopped there, and what was summed so far stands.
    bool damaged = false;

    bool operator==(const Summary&) const = default;
};

// The summary of the volume, or none when it does not start with a RAR signature or a header does
// not parse before the end block (a cut header, or sizes that do not add up). An encrypted header or entry is
// reported as soon as it is met, whatever follows it.
std::optional<Summary> read(std::uint64_t fileSize, const Reader& read);

// The name of the volume that follows `name` in a set: "x.part2.rar" after "x.part1.rar" (as many
// digits, or one more when they run out), "x.r00" after "x.rar", "x.r01" after "x.r00", "x.s00"
// after "x.r99"; none for any other name.
std::optional<std::string> nextVolumeName(const std::string& name);

} // namespace RarDirectory

} // namespace corvella
