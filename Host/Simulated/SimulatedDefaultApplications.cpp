/*
 * Keeps default applications and desktop entries in maps, so a change that is accepted shows in
 * the next query. It takes no lock, so calls from several threads need ordering by the caller.
 */
#include "Host/Simulated/SimulatedDefaultApplications.h"


namespace corvella::host {

std::optional<std::string> SimulatedDefaultApplications::defaultApplication(const std::string& mimeType) const {
    queried.push_back(mimeType);
    const auto found = defaults.find(mimeType);
    if (found == defaults.end())
        return std::nullopt;
    return found->second;
}

Done<std::error_code> SimulatedDefaultApplications::setDefaultApplication(const std::string& mimeType,
                                                                         const std::string& desktopId) {
    // Recorded before the refusal check, so refused changes are listed as well.
    setRequests.push_back(mimeType);
    if (refused.contains(mimeType))
        return Failed<std::error_code>{std::make_error_code(std::errc::permission_denied),
                                       "The default application for " + mimeType + " cannot be changed."};
    defaults[mimeType] = desktopId;
    return done;
}

Expected<bool, std::error_code> SimulatedDefaultApplications::installDesktopEntry(const std::string& desktopId,
                                                                                 const std::string& text) {
    auto& entry = entries[desktopId];
    // Tells whether the text changed: installing the same new text twice gives true, then false.
    if (entry == text)
        return false;
    entry = text;
    return true;
}

} // namespace corvella::host
