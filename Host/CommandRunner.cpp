/*
 * Looks a bare program name up folder by folder, leaving the file test to the binding's
 * `isExecutable`.
 */
#include "Host/CommandRunner.h"

#include <cstdlib>
#include <string_view>

namespace corvella::host {

std::optional<std::string> CommandRunner::programOnPath(const std::string& name) const {
    const char* path = std::getenv("PATH");
    // Only an unset PATH gets the fallback; an empty one finds nothing.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        // Moves on before the `continue` below, which would otherwise loop forever; "/a::/b" gives
        // "/a", "", "/b".
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue;
        auto candidate = std::string(folder) + "/" + name;
        if (isExecutable(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace corvella::host
