#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "Host/PropertyValue.h"

#include <optional>
#include <string>
#include <system_error>

namespace corvella::host {

// The system's settings: its preference domains and the panes of its settings application.
class SystemSettings {
public:
    virtual ~SystemSettings() = default;

    // Re-reads a preference domain so that changes made elsewhere are seen.
    virtual void synchronize(const std::string& domain) = 0;
    // One value of a preference domain; absent when it is not set.
    virtual std::optional<PropertyValue> value(const std::string& domain, const std::string& key) = 0;
    // Opens a settings pane by its address; fails when nothing can open it.
    virtual Done<std::error_code> openPane(const std::string& url) = 0;
    // Whether the user can grant the privacy permissions (Accessibility, Screen Recording) in the
    // system's settings. Where the kind of session alone decides them, one that is missing stays
    // missing whatever the user does.
    virtual bool userGrantsPrivacyPermissions() const { return true; }
    // Where the desktop gives other applications' windows and keys only to an addition of the
    // program's own that it loads at login (GNOME under Wayland): whether that addition is set up
    // and waits for the user's next login, until which the permissions stay missing.
    virtual bool windowAccessWaitsForLogin() const { return false; }
};

} // namespace corvella::host
