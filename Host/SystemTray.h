#pragma once

#include <cstdint>
#include <optional>

namespace corvella::host {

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

// The desktop's X11 system tray, as an icon embedded in it sees it. Main thread only.
class SystemTray {
public:
    virtual ~SystemTray() = default;

    // The colours the tray of this screen publishes for its icons; none without an X11 tray or
    // when it publishes none.
    virtual std::optional<TrayColors> colors() = 0;
    // The place the tray gave the icon window `window`: the size of the window it was embedded
    // into. None while the window is not embedded (its parent is the root window) or is gone.
    virtual std::optional<TraySlot> slotOf(std::uint64_t window) = 0;
};

} // namespace corvella::host
