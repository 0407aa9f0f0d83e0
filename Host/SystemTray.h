#pragma once

#include "Host/Appearance.h"
#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace corvella::host {

class StatusNotifierItem;

// A colour as the system tray publishes it: 16 bits a channel.
struct TrayColor {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    bool operator==(const TrayColor&) const = default;
};

// The colours an X11 system tray asks its icons to draw in.
struct TrayColors {
    TrayColor foreground;
    TrayColor error;
    TrayColor warning;
    TrayColor success;
    bool operator==(const TrayColors&) const = default;
};

// The size, in pixels, of the place a tray gave an icon.
struct TraySlot {
    int width = 0;
    int height = 0;
    bool operator==(const TraySlot&) const = default;
};

// Where the desktop shows status icons, by the name its users know it by.
enum class StatusAreaPlace {
    topBar,     // GNOME's top bar (through its AppIndicator extension)
    systemTray, // KDE Plasma's system tray in its panel
    other,      // any other desktop: its status area, whatever it calls it
};

// The desktop's status area as an item in it sees it: the X11 system tray an icon is embedded in,
// and what the desktop fixes about the bar it shows StatusNotifierItems on. Main thread only.
class SystemTray {
public:
    virtual ~SystemTray() = default;

    // The colours the tray of this screen publishes for its icons; none without an X11 tray or
    // when it publishes none.
    virtual std::optional<TrayColors> colors() = 0;
    // The place the tray gave the icon window `window`: the size of the window it was embedded
    // into. None while the window is not embedded (its parent is the root window) or is gone.
    virtual std::optional<TraySlot> slotOf(std::uint64_t window) = 0;
    // The colour the tray shows behind the icon window `window`: what shows through its top and
    // bottom rows on the screen, where an icon's picture leaves room. None without the window on
    // screen or where the screen cannot be read.
    virtual std::optional<TrayColor> backgroundBehind(std::uint64_t window) = 0;
    // Whether an X11 tray runs on this screen now.
    virtual bool hasTray() = 0;
    // Calls `started` on the main thread each time an X11 tray starts on this screen.
    virtual Subscription observeTrayStarted(std::function<void()> started) = 0;
    // The scheme of the bar the desktop shows StatusNotifierItems on, where the desktop keeps it
    // whatever the user's light or dark choice; none where the bar follows that choice.
    virtual std::optional<ColorScheme> statusBarScheme() = 0;
    // Whether the desktop opens a StatusNotifierItem's menu on a plain click and leaves activating
    // the item to a double click (GNOME with its AppIndicator extension); elsewhere a click
    // activates the item and a right click opens its menu.
    virtual bool clickOpensItemMenu() = 0;
    // Whether the pointer's place can be read wherever the pointer is (an X11 session). Under
    // Wayland the X server learns it only while the pointer is over one of its own windows, so a
    // place read there is stale.
    virtual bool readsPointerEverywhere() = 0;
    // Where this desktop shows status icons.
    virtual StatusAreaPlace statusAreaPlace() { return StatusAreaPlace::other; }
    // A new item of this application for the desktop's StatusNotifierItem watcher, not started
    // yet; the status item keeps it for its life.
    virtual std::unique_ptr<StatusNotifierItem> makeNotifierItem() = 0;
};

} // namespace corvella::host
