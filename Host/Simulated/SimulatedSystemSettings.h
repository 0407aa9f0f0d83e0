/*
 * Keeps preferences in a map that tests fill directly through the public members, and answers
 * lookups from it. Synchronizing a domain or opening a pane only appends to a list, so neither
 * changes what a lookup returns. Both lists keep repeated requests, in call order.
 */
#pragma once

#include "Host/SystemSettings.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

// Preference domains in memory, and a record of the panes asked for.
class SimulatedSystemSettings final : public SystemSettings {
public:
    void synchronize(const std::string& domain) override { synchronized.push_back(domain); }
    std::optional<PropertyValue> value(const std::string& domain, const std::string& key) override {
        // Domain and key must both match: a key stored under one domain is not found under
        // another.
        const auto found = values.find({domain, key});
        if (found == values.end())
            return std::nullopt;
        return found->second;
    }
    Done<std::error_code> openPane(const std::string& url) override {
        openedPanes.push_back(url);
        return done;
    }
    bool userGrantsPrivacyPermissions() const override { return permissionsGrantable; }
    bool windowAccessWaitsForLogin() const override { return waitsForLogin; }

    std::map<std::pair<std::string, std::string>, PropertyValue> values;
    std::vector<std::string> synchronized;
    std::vector<std::string> openedPanes;
    bool permissionsGrantable = true;
    bool waitsForLogin = false;
};

} // namespace corvella::host
