#pragma once

#include "Host/FileBookmarks.h"

#include <map>
#include <set>

namespace corvella::host {

// Bookmarks over the real files of a test, with moves the test announces: a bookmark follows
// `moves` (old path to new path) before it looks at the file system.
class SimulatedFileBookmarks final : public FileBookmarks {
public:
    std::optional<FileBookmark> make(const std::string& path) override;
    std::optional<std::string> resolve(const FileBookmark& bookmark) override;

    std::map<std::string, std::string> moves;
    // Paths whose bookmark cannot be made.
    std::set<std::string> unbookmarkable;
    int madeCount = 0;
};

} // namespace corvella::host
