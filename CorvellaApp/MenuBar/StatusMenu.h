#pragma once

#include <cstdint>
#include <functional>

class QMenu;

namespace corvella {

// The short menu of the status item, filled afresh each time it opens so that it shows the
// present state of keep awake. Every title is in the interface language.
namespace StatusMenu {

struct State {
    // Something holds the computer awake: a session or a listed application.
    bool keptAwake = false;
    // A session the user started runs (only that can be turned off from here).
    bool hasSession = false;
    // The drop zone's shelf panel shows.
    bool dropZoneVisible = false;
    // The desktop may open this menu on a plain click, so the panel is offered here too.
    bool offersPanel = false;
};

struct Actions {
    std::function<void()> openPanel;
    // Pins the window in front, or unpins it when it is pinned.
    std::function<void()> togglePinWindow;
    std::function<void()> pickColor;
    // Shows or hides the drop zone; without it the menu has no drop zone item.
    std::function<void()> toggleDropZone;
    std::function<void(std::int64_t minutes)> startKeepAwake;
    std::function<void()> stopKeepAwake;
    std::function<void()> showMainWindow;
    std::function<void()> showSettings;
    std::function<void()> checkForUpdates;
    std::function<void()> quit;
};

// Empties `menu` and fills it: "Open Panel" and a separator where the panel is offered, "Pin or Unpin the
// Window in Front", "Pick Color", "Show Drop Zone" or "Hide Drop Zone", "Keep Awake" with its lengths, "Show
// Corvella", "Settings…", "Check for Updates…" and "Quit Corvella". A length's action carries its minutes as
// its data.
void populate(QMenu& menu, const State& state, const Actions& actions);

} // namespace StatusMenu

} // namespace corvella
