/*
 * Bookmarks a path with the device and inode that lstat finds there, and resolves it by giving the
 * stored path back while lstat still finds an entry; a link counts itself, even when dangling.
 */
#include "Host/Linux/Files/LinuxFileBookmarks.h"

#include <sys/stat.h>

namespace corvella::host {

std::optional<FileBookmark> LinuxFileBookmarks::make(const std::string& path) {
    struct stat status {};
    if (path.empty() || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileBookmark{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), path};
}

std::optional<std::string> LinuxFileBookmarks::resolve(const FileBookmark& bookmark) {
    struct stat status {};
    if (bookmark.path.empty() || ::lstat(bookmark.path.c_str(), &status) != 0)
        return std::nullopt;
    return bookmark.path;
}

} // namespace corvella::host
