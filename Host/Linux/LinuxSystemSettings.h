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
    Done<std::error_code> openPane(const std::string& url) override {
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "no settings application opens " + url};
    }
    bool userGrantsPrivacyPermissions() const override { return false; }
};

} // namespace corvella::host
