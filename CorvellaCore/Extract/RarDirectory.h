#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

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
    // Something in the headers only RAR 1.5 and 2.0 write: an entry compressed the way they did
    // (see Entry::oldCompression), or an archive comment kept inside the archive header.
    bool oldVersion = false;
    // The archive header says the archive is solid, or an entry carries on from the one before it.
    bool solid = false;

    bool operator==(const Summary&) const = default;
};

// One file header of a volume: what the entry is, where an extractor writes it and what its data
// must come to.
struct Entry {
    enum class Kind { file, folder, link };
    Kind kind = Kind::file;
    // The stored name with "/" between its parts: UTF-8 where the header holds Unicode (always in
    // the 5.0 layout, in 4.x when the header says so), else the bytes as stored; a 4.x name's "\"
    // separators read as "/".
    std::string name = {};
    // The whole file's unpacked size.
    std::uint64_t size = 0;
    // The CRC32 of the whole file's unpacked data. None where the header holds none, and for a
    // piece that goes on in the next volume (its CRC covers the piece alone).
    std::optional<std::uint32_t> crc = {};
    // The BLAKE2sp digest (32 bytes) of the whole file's unpacked data, which the 5.0 layout may
    // keep in place of the CRC32; none otherwise, and for a piece that goes on in the next volume.
    std::optional<std::string> blake2sp = {};
    // The entry goes on in the next volume.
    bool continues = false;
    // The data unpacks only with what the entries before it left (a solid archive).
    bool solid = false;
    // The data is compressed in a way older than RAR 2.9's (RAR 1.5 or 2.0), not stored.
    bool oldCompression = false;

    bool operator==(const Entry&) const = default;
};

// The summary of a volume with its file headers in the order they stand, as far as the walk went.
struct Listing {
    Summary summary = {};
    std::vector<Entry> entries = {};

    bool operator==(const Listing&) const = default;
};

// The summary of the volume with every file header met before the walk ended, or none when the
// volume does not start with a RAR signature or a header does not parse before the end block (a cut
// header, or sizes that do not add up). An encrypted header or entry is reported as soon as it is
// met, whatever follows it; an encrypted volume lists nothing. A stop request ends the walk between
// two blocks, with none: a volume of millions of tiny blocks takes a while to walk.
std::optional<Listing> list(std::uint64_t fileSize, const Reader& read, std::stop_token stop = {});

// Where an extractor writes an entry of this name, relative to its output folder: the name's parts
// without empty ones and "." (so a leading "/" goes); none for a name with a ".." part, which
// extractors refuse, or one that is left with no part at all.
std::optional<std::string> extractedPath(const std::string& name);

// What the extracted files of a set must be, by the path each is written to: for every path, the
// last entry written there (a later one replaces an earlier), when it is a whole file. `entries`
// are the set's entries in order.
struct ExpectedFile {
    std::string path = {};
    std::uint64_t size = 0;
    std::optional<std::uint32_t> crc = {};
    std::optional<std::string> blake2sp = {};

    bool operator==(const ExpectedFile&) const = default;
};
std::vector<ExpectedFile> expectedFiles(const std::vector<Entry>& entries);

// The CRC32 of `bytes` carried on from `running` (0 to start), as RAR computes it.
std::uint32_t crc32(std::uint32_t running, std::string_view bytes);

// The BLAKE2sp digest of data handed over in pieces, as the 5.0 layout keeps it (32 bytes).
class Blake2sp {
public:
    Blake2sp();
    ~Blake2sp();
    Blake2sp(const Blake2sp&) = delete;
    Blake2sp& operator=(const Blake2sp&) = delete;

    void add(std::string_view bytes);
    // The digest of everything added; call once.
    std::string digest();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The name of the volume that follows `name` in a set: "x.part2.rar" after "x.part1.rar" (as many
// digits, or one more when they run out), "x.r00" after "x.rar", "x.r01" after "x.r00", "x.s00"
// after "x.r99"; none for any other name.
std::optional<std::string> nextVolumeName(const std::string& name);

} // namespace RarDirectory

} // namespace corvella
