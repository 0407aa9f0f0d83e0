#pragma once

#include "Host/ScreenCapture.h"

#include <cstdint>
#include <optional>

namespace corvella::host {

class GnomeShellExtensionSetup;
class GnomeShellWindowTools;

// Where Corvella's GNOME Shell extension runs (GNOME under Wayland), it is the one source of other
// applications' windows: native Wayland ones and Xwayland ones alike, each listed once, in place of
// the X11 window manager's lists, which see only Xwayland's. The Linux host owns the extension's
// setup and client and hands this to each window binding it makes; a binding made without one
// (`GnomeShellWindows{}`) never asks the shell. Both outlive the bindings; any thread may ask.
class GnomeShellWindows {
public:
    GnomeShellWindows() = default;
    GnomeShellWindows(GnomeShellExtensionSetup& setup, GnomeShellWindowTools& tools)
        : setup_(&setup), tools_(&tools) {}

    // The extension's client while the extension runs; null where it does not (or none is given).
    GnomeShellWindowTools* active() const;

    // A picture of the shell's window `windowID` at the size `pictureSize` chooses, scaled in the
    // shell; absent when the extension does not run, the window is gone, or no size is chosen.
    std::optional<WindowPicture> capture(std::uint32_t windowID,
                                         const ScreenCapture::PictureSize& pictureSize) const;

private:
    GnomeShellExtensionSetup* setup_ = nullptr;
    GnomeShellWindowTools* tools_ = nullptr;
};

} // namespace corvella::host
