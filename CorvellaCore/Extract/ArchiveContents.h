#pragma once

#include <cstdint>

namespace corvella {

// What an archive's directory says of its entries, before anything is extracted.
struct ArchiveContents {
    // The sum of their unpacked sizes; too large for 64 bits stays at the largest value.
    std::uint64_t size = 0;
    // How many there are, files and folders: each takes an entry (an inode) of the file system.
    std::uint64_t entries = 0;
    // Every entry's name is plain ASCII or is declared UTF-8 by its entry and is well-formed
    // UTF-8, so none of them was stored in a legacy code page (ZIP only; false where unknown).
    bool namesDeclaredUnicode = false;

    bool operator==(const ArchiveContents&) const = default;
};

} // namespace corvella
