/*
 * Picks the Qt platform from environment variables read through the caller's function, with unset
 * and empty treated alike.
 */
#include "CorvellaApp/App/QtPlatformChoice.h"

#include <string_view>

namespace corvella::QtPlatformChoice {

std::optional<std::string> chosen(const Environment& environment) {
    const auto value = [&](const char* name) {
        const char* text = environment(name);
        return std::string_view(text ? text : "");
    };
    if (!value("QT_QPA_PLATFORM").empty() || value("DISPLAY").empty())
        return std::nullopt;
    if (value("WAYLAND_DISPLAY").empty() && value("XDG_SESSION_TYPE") != "wayland")
        return std::nullopt;
    // Reached, for example, with DISPLAY ":0" and WAYLAND_DISPLAY "wayland-0".
    return "xcb";
}

} // namespace corvella::QtPlatformChoice
