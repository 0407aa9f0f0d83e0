/*
 * Joins folder names onto a home path to give the list of places a search may start, and tests
 * paths against a fixed list of prefixes; both work on text alone and don't ask the disk whether a
 * folder exists.
 */
#include "CorvellaCore/Cleanup/ScanRoot.h"

namespace corvella {

const std::array<std::string_view, 13> ScanRoot::excludedPrefixes{
    "/System",
    "/Volumes",
    "/dev",
    "/net",
    "/Network",
    "/private/var/vm",
    "/private/var/db",
    "/.Spotlight-V100",
    "/.fseventsd",
    "/.DocumentRevisions-V100",
    "/proc",
    "/sys",
    "/run",
};

ScanRoot::UserFolders ScanRoot::foldersOf(const std::string& homeDirectory) {
    return UserFolders{homeDirectory, homeDirectory + "/Downloads", homeDirectory + "/Desktop",
                       homeDirectory + "/Documents", homeDirectory + "/Videos"};
}

std::vector<ScanRoot> ScanRoot::presets(const UserFolders& folders) {
    return {
        {"Home", folders.home},
        {"Downloads", folders.downloads},
        {"Desktop", folders.desktop},
        {"Documents", folders.documents},
        {"Movies", folders.videos},
        {"Library", folders.home + "/Library"},
        {"Applications", "/Applications"},
    };
}

// Goes through foldersOf, so both overloads build the same list in the same order.
std::vector<ScanRoot> ScanRoot::presets(const std::string& homeDirectory) {
    return presets(foldersOf(homeDirectory));
}

bool ScanRoot::isExcluded(std::string_view path) {
    for (std::string_view prefix : excludedPrefixes) {
        // No slash is required after the prefix: "/runtime" is excluded through "/run", while
        // "/private/var/folders" matches no prefix and stays searchable.
        if (path.starts_with(prefix))
            return true;
    }
    return false;
}

} // namespace corvella
