#pragma once

#include <string_view>

namespace corvella::host {

// Whether `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated list) names `desktop`.
inline bool desktopNames(const char* currentDesktop, std::string_view desktop) {
    if (!currentDesktop)
        return false;
    std::string_view rest(currentDesktop);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == desktop)
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// Whether `currentDesktop` names GNOME.
inline bool desktopNamesGnome(const char* currentDesktop) {
    return desktopNames(currentDesktop, "GNOME");
}

} // namespace corvella::host
