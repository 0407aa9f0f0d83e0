#pragma once

#include "Host/ScreenCapture.h"

#include <cstdint>
#include <optional>

namespace corvella::host {

class GnomeShellExtensionSetup;
class GnomeShellWindowTools;

// Where Corvella's GNOME Shell extension runs (GNOME under Wayland), it is the one source of other
// applications' windows: native Wayland ones and Xwayland ones alike, each listed once, in place of
// the X11 window manager's lists, which see only Xwayland's. The Linux host installs the extension's
// setup and client here once, before any binding asks; any thread may ask.
namespace GnomeShellWindows {

void install(GnomeShellExtensionSetup* setup, GnomeShellWindowTools* tools);
// The extension's client while the extension runs; null where it does not (or nothing is installed).
GnomeShellWindowTools* active();

// A picture of the shell's window `windowID` at the size `pictureSize` chooses, scaled in the shell;
// absent when the extension does not run, the window is gone, or no size is chosen.
std::optional<WindowPicture> capture(std::uint32_t windowID, const ScreenCapture::PictureSize& pictureSize);

} // namespace GnomeShellWindows

} // namespace corvella::host
