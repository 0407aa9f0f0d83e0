#pragma once

#include "CorvellaCore/Domain/Date.h"

#include <cstdint>
#include <string>

namespace corvella {

// One found file or folder of the large-file or old-downloads search. Its identity is `path`.
struct LargeFileEntry {
    std::string path;
    std::int64_t sizeBytes = 0; // allocated bytes on disk
    Date modified;              // when it last changed (the large-file search) or came in (downloads)
    // The file's inode number when it was found (0: not known), so that something put under the
    // same path later is never taken for it.
    std::uint64_t inode = 0;
    // The entry is a symbolic link (an old download): it is moved as the link, never what it
    // points to.
    bool isSymbolicLink = false;
    // The folder it was found in, as the search opened it: the mount that showed that folder and
    // the folder's inode (0: not known), so that a folder mounted over it or put in its place since
    // is never taken for it.
    std::uint64_t folderMount = 0;
    std::uint64_t folderInode = 0;

    // The date given to a file whose file system has none.
    static constexpr Date distantPast{-62135596800.0};

    // The last path component; a trailing "/" is ignored and "/" stays "/".
    std::string name() const;
    // The path without its last component, with every occurrence of `homeDirectory` replaced by
    // "~" (unchanged when the home folder is empty).
    std::string folder(const std::string& homeDirectory) const;

    const std::string& id() const { return path; }
    bool operator==(const LargeFileEntry&) const = default;
};

} // namespace corvella
