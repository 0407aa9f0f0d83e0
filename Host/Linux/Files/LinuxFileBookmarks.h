#pragma once

#include "Host/FileBookmarks.h"

namespace corvella::host {

// Bookmarks are the file's device, inode and path. Finding a moved file by its handle needs a
// privilege that a desktop program does not hold, so a file resolves to its path while something
// is there, and is gone otherwise.
class LinuxFileBookmarks final : public FileBookmarks {
public:
    std::optional<FileBookmark> make(const std::string& path) override;
    std::optional<std::string> resolve(const FileBookmark& bookmark) override;
};

} // namespace corvella::host
