#pragma once

#include <cstdint>

namespace corvella {

// What an archive's directory says of its entries, before anything is extracted.
struct ArchiveContents {
    // The sum of their unpacked sizes; too large for 64 bits stays at the largest value.
    std::uint64_t size = 0;
    // How many there are, files and folders: each takes an entry (an inode) of the file system.
    std::uint64_t entries = 0;

    bool operator==(const ArchiveContents&) const = default;
};

} // namespace corvella
