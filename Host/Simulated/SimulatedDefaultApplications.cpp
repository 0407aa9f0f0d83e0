#include "Host/Simulated/SimulatedDefaultApplications.h"

#include "CorvellaCore/Domain/Error.h"

namespace corvella::host {

std::optional<std::string> SimulatedDefaultApplications::defaultApplication(const std::string& mimeType) const {
    queried.push_back(mimeType);
    const auto found = defaults.find(mimeType);
    if (found == defaults.end())
        return std::nullopt;
    return found->second;
}

void SimulatedDefaultApplications::setDefaultApplication(const std::string& mimeType,
                                                         const std::string& desktopId) {
    setRequests.push_back(mimeType);
    if (refused.contains(mimeType))
        throw Error("The default application for " + mimeType + " cannot be changed.");
    defaults[mimeType] = desktopId;
}

bool SimulatedDefaultApplications::installDesktopEntry(const std::string& desktopId, const std::string& text) {
    auto& entry = entries[desktopId];
    if (entry == text)
        return false;
    entry = text;
    return true;
}

} // namespace corvella::host
