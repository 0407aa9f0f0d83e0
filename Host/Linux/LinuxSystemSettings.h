#pragma once

#include "Host/SystemSettings.h"

namespace corvella::host {

// Linux has none of the preference domains or settings panes the program asks for: every value is
// unset and no pane opens. The privacy permissions are what the session gives (see LinuxX11Session).
class LinuxSystemSettings final : public SystemSettings {
public:
    void synchronize(const std::string&) override {}
    std::optional<PropertyValue> value(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    bool openPane(const std::string&) override { return false; }
    bool userGrantsPrivacyPermissions() const override { return false; }
};

} // namespace corvella::host
