#include "Host/Simulated/SimulatedFileOperations.h"

#include <system_error>

namespace corvella::host {

void SimulatedFileOperations::moveWithoutReplacing(const std::filesystem::path& from,
                                                   const std::filesystem::path& to) {
    if (const int error = moveError.load(); error != 0)
        throw std::system_error(error, std::generic_category(), "rename " + from.string());
    real_.moveWithoutReplacing(from, to);
}

bool SimulatedFileOperations::isWritableFolder(const std::filesystem::path& folder) const {
    return !readOnly.load() && real_.isWritableFolder(folder);
}

} // namespace corvella::host
