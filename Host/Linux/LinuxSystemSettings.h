#pragma once

#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "Host/SystemSettings.h"

namespace corvella::host {

// Linux has none of the preference domains or settings panes the program asks for: every value is
// unset and no pane opens. The privacy permissions are what the session gives (see LinuxX11Session),
// or on GNOME under Wayland Corvella's shell extension once the shell has loaded it (`setup`).
class LinuxSystemSettings final : public SystemSettings {
public:
    explicit LinuxSystemSettings(GnomeShellExtensionSetup* setup = nullptr) : setup_(setup) {}
    void synchronize(const std::string&) override {}
    std::optional<PropertyValue> value(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    Done<std::error_code> openPane(const std::string& url) override {
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "no settings application opens " + url};
    }
    bool userGrantsPrivacyPermissions() const override { return false; }
    bool windowAccessWaitsForLogin() const override { return setup_ && setup_->waitsForLogin(); }

private:
    GnomeShellExtensionSetup* setup_;
};

} // namespace corvella::host
