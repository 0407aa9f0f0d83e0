/*
 * Builds the list of full paths where a shipped file may lie, in order of preference, without
 * checking that they exist.
 */
#include "Host/Linux/Processes/ProgramCompanions.h"

#include <algorithm>
#include <system_error>

namespace corvella::host {

std::vector<std::filesystem::path> companionCandidates(const std::filesystem::path& fileName,
                                                       const std::filesystem::path& relativeFolder,
                                                       const std::filesystem::path& installedFolder) {
    std::vector<std::filesystem::path> candidates;
    const auto add = [&candidates](const std::filesystem::path& candidate) {
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
    };
    // With the error code a failed read does not throw; the list then holds just the installed
    // path.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && program.has_parent_path()) {
        const std::filesystem::path folder = program.parent_path();
        add(folder / fileName);
        // From /opt/app/bin, "../lib" gives /opt/app/lib; normalizing matters because paths
        // compare by their text.
        add((folder / relativeFolder / fileName).lexically_normal());
    }
    add(installedFolder / fileName);
    return candidates;
}

} // namespace corvella::host
