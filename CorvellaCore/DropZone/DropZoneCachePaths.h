#pragma once

#include <optional>
#include <string>

namespace corvella {

// Which files the drop zone may delete: only its own copies, each in a drop folder directly inside
// the cache folder.
namespace DropZoneCachePaths {

// The drop folder holding `path` when the path, normalised ("." and ".." resolved, repeated
// separators merged), names a file directly inside a folder directly inside `cacheFolder`;
// nothing otherwise ("<cache>/../x", "<cache>/x", "<cache>/A/B/x" and relative paths give nothing).
std::optional<std::string> dropFolderOfOwnCopy(const std::string& cacheFolder, const std::string& path);

} // namespace DropZoneCachePaths

} // namespace corvella
