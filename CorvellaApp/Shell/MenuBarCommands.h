#pragma once

#include <functional>

namespace corvella {

// What the status item's menu, its panel and the global shortcuts ask of the application: its
// windows and pages, its features' panels, and its end. The application (App/) answers from the
// features it has made; the menu bar never includes them. Main thread only.
class MenuBarCommands {
public:
    virtual ~MenuBarCommands() = default;

    // The main window, shown and raised.
    virtual void showMainWindow() = 0;
    // The main window on its settings page.
    virtual void showSettings() = 0;
    // "Check for Updates…".
    virtual void checkForUpdates() = 0;
    // Ends the application (a keep-awake session is the caller's to end first).
    virtual void terminate() = 0;

    // Reads the clipboard again, as the panel opens.
    virtual void refreshClipboard() = 0;
    // The clipboard panel: hidden when it shows, else opened.
    virtual void toggleClipboardPanel() = 0;
    // Starts a color pick (which closes the status item's panel first); nothing while one is under
    // way.
    virtual void pickColor() = 0;
    // Shows or hides the drop zone's shelf, and whether it shows.
    virtual void toggleDropZone() = 0;
    virtual bool isDropZoneVisible() const = 0;
    // Pins the window in front, or unpins it when it is pinned.
    virtual void togglePinWindow() = 0;
    // Takes the window in front now, before the panel or the menu covers it; the function given
    // back pins that window, or unpins it when it is pinned.
    virtual std::function<void()> takeWindowInFront() = 0;
    // Makes sure a watchdog runs that takes the shortcuts written into the desktop's settings out
    // again if this process is killed.
    virtual void ensureShortcutWatchdog() = 0;
};

} // namespace corvella
