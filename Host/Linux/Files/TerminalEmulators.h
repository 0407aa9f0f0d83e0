#pragma once

#include "Host/KeyboardEvents.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvella::host::TerminalEmulators {

// Whether a window's WM_CLASS (its instance and class names) names a terminal emulator we know:
// xterm, rxvt and urxvt, Alacritty, kitty, GNOME Terminal, Konsole, the XFCE, MATE and LXDE
// terminals, Tilix, Terminator, st, foot, WezTerm and others. Case does not matter.
bool isKnownTerminal(std::string_view instance, std::string_view className);

// Whether the desktop entry of the window's application, found in `applicationFolders` by its
// StartupWMClass or by its desktop id (the file name without ".desktop", or its last dotted part)
// matching the instance or class name, lists "TerminalEmulator" among its Categories.
bool desktopEntrySaysTerminal(std::string_view instance, std::string_view className,
                              const std::vector<std::filesystem::path>& applicationFolders);

// The paste key of a window: Shift+Insert for xterm and the rxvt family, which paste the primary
// selection with it and take Ctrl+Shift+V as text; Ctrl+Shift+V for every other terminal
// (Ctrl+V types a literal ^V there); Ctrl+V for everything else.
PasteKey pasteKeyFor(std::string_view instance, std::string_view className, bool isTerminal);

} // namespace corvella::host::TerminalEmulators
