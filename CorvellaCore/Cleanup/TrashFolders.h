#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// Where trashed files are kept, told from the path alone.
namespace TrashFolders {

// The path is a trash folder or lies inside one: the user's own Trash (one of `homeTrashes`, or
// below it), or a volume's trash: a path component ".Trash-<uid>", or ".Trash" followed by a
// component "<uid>", where <uid> is any user id (digits only). Paths are compared as plain text,
// component by component; ".Trash" alone, ".Trash-" and ".Trash-1x" are not trash folders.
bool isInsideTrash(std::string_view path, const std::vector<std::string>& homeTrashes);

} // namespace TrashFolders

} // namespace corvella
