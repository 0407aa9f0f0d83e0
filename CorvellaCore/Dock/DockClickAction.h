#pragma once

#include <string_view>

namespace corvella {

// What the Dock-click controller does after one click on an application's Dock icon.
enum class DockClickAction {
    // Nothing: the Dock's own handling of the click stands.
    none,
    // Minimize the application's visible windows, remember them, then bring the next application forward.
    minimizeWindows,
    // Hide the application.
    hide,
    // Un-minimize the windows remembered for the application and raise the one that was focused.
    restoreMinimized,
};

// The case name, as the click's log line shows it ("minimizeWindows").
constexpr std::string_view toString(DockClickAction action) {
    switch (action) {
    case DockClickAction::none:
        return "none";
    case DockClickAction::minimizeWindows:
        return "minimizeWindows";
    case DockClickAction::hide:
        return "hide";
    case DockClickAction::restoreMinimized:
        return "restoreMinimized";
    }
    return "none";
}

} // namespace corvella
