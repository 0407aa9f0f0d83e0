/*
 * Makes bookmarks that hold just a path, and resolves them through the announced moves.
 */
#include "Host/Simulated/SimulatedFileBookmarks.h"

#include <filesystem>

namespace corvella::host {

std::optional<FileBookmark> SimulatedFileBookmarks::make(const std::string& path) {
    if (unbookmarkable.count(path))
        return std::nullopt;
    ++madeCount;
    return FileBookmark{0, 0, path};
}

std::optional<std::string> SimulatedFileBookmarks::resolve(const FileBookmark& bookmark) {
    std::string path = bookmark.path;
    // Follows chains: with a to b and b to c, a resolves to c. The moves must not form a cycle, or
    // this never ends.
    for (auto found = moves.find(path); found != moves.end(); found = moves.find(path))
        path = found->second;
    std::error_code error;
    // A link whose target is missing still counts as existing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return std::nullopt;
    return path;
}

} // namespace corvella::host
