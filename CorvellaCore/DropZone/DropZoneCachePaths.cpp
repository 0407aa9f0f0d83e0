/*
 * Decides from the path text alone, without reading the disk, whether a path lies exactly two
 * levels below the cache folder. Both arguments are brought to the same normalised form first, so
 * the comparison of folders is not upset by a trailing separator or a "..".
 */
#include "CorvellaCore/DropZone/DropZoneCachePaths.h"

#include <filesystem>

namespace corvella::DropZoneCachePaths {

namespace {

std::filesystem::path normalised(const std::string& text) {
    std::filesystem::path result = std::filesystem::path(text).lexically_normal();
    // "/a/b/" names the folder "/a/b".
    if (!result.has_filename() && result.has_parent_path() && result != result.root_path())
        result = result.parent_path();
    return result;
}

} // namespace

std::optional<std::string> dropFolderOfOwnCopy(const std::string& cacheFolder, const std::string& path) {
    if (cacheFolder.empty() || path.empty())
        return std::nullopt;
    const std::filesystem::path cache = normalised(cacheFolder);
    const std::filesystem::path file = normalised(path);
    if (!cache.is_absolute() || !file.is_absolute())
        return std::nullopt;
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const std::filesystem::path folder = file.parent_path();
    const std::string folderName = folder.filename().string();
    if (folderName.empty() || folderName == "." || folderName == "..")
        return std::nullopt;
    // For the cache "/c", "/c/A/x" has the folder "/c/A", whose parent is "/c", and passes. "/c/x"
    // has the folder "/c" with the parent "/", and is refused.
    if (folder.parent_path() != cache)
        return std::nullopt;
    return folder.string();
}

} // namespace corvella::DropZoneCachePaths
