#pragma once

#include "Host/DefaultApplications.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace corvella::host {

// Default applications and desktop entries as the test sets them, with a record of every request.
class SimulatedDefaultApplications final : public DefaultApplications {
public:
    std::optional<std::string> defaultApplication(const std::string& mimeType) const override;
    Done<std::error_code> setDefaultApplication(const std::string& mimeType,
                                                const std::string& desktopId) override;
    Expected<bool, std::error_code> installDesktopEntry(const std::string& desktopId,
                                                        const std::string& text) override;

    std::map<std::string, std::string> defaults;
    // Types whose change is refused with an error.
    std::set<std::string> refused;
    // Every type asked about and every type set, in order.
    mutable std::vector<std::string> queried;
    std::vector<std::string> setRequests;
    std::map<std::string, std::string> entries;
};

} // namespace corvella::host
