#pragma once

#include <string_view>

namespace corvella::host {

// Whether `currentDesktop` (the value of XDG_CURRENT_DESKTOP, a colon-separated list) names GNOME.
inline bool desktopNamesGnome(const char* currentDesktop) {
    if (!currentDesktop)
        return false;
    std::string_view rest(currentDesktop);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (rest.substr(0, colon) == "GNOME")
            return true;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

} // namespace corvella::host
