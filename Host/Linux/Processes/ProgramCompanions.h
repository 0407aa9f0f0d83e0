#pragma once

#include <filesystem>
#include <vector>

namespace corvella::host {

// Where the program looks for a file that ships beside it (a helper program or a module): in the
// program's own folder (the build folder, or a self-contained install), then in `relativeFolder`
// taken from the program's folder (an install moved as a whole), then in `installedFolder` (the
// configured install prefix). The program's folder is read from /proc/self/exe, so this works
// before, and without, an application object. Duplicates are left out.
std::vector<std::filesystem::path> companionCandidates(const std::filesystem::path& fileName,
                                                       const std::filesystem::path& relativeFolder,
                                                       const std::filesystem::path& installedFolder);

} // namespace corvella::host
