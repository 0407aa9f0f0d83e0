/*
 * Puts the test's chosen move error and read-only switch in front of the real file operations.
 */
#include "Host/Simulated/SimulatedFileOperations.h"

#include <system_error>

namespace corvella::host {

Done<std::error_code> SimulatedFileOperations::moveWithoutReplacing(const std::filesystem::path& from,
                                                                    const std::filesystem::path& to) {
    // Loaded once, so the value tested is the one reported.
    if (const int error = moveError.load(); error != 0)
        return fileFailure(error, "rename " + from.string());
    return real_.moveWithoutReplacing(from, to);
}

bool SimulatedFileOperations::isWritableFolder(const std::filesystem::path& folder) const {
    // The switch can only take writability away.
    return !readOnly.load() && real_.isWritableFolder(folder);
}

} // namespace corvella::host
