#pragma once

#include "Host/Linux/DBus/DesktopShortcuts.h"
#include "Host/SymbolicHotKeys.h"

// The desktop's settings store (GSettings, on GIO) sits in a module of its own,
// `corvella-desktop-settings.so`, loaded the first time a GNOME session's shortcuts are read or
// changed (LinuxSymbolicHotKeysLoader): the program links none of GIO, so a start (and every run
// on another desktop) maps none of it.
namespace corvella::host::DesktopSettingsModule {

inline constexpr const char* fileName = "corvella-desktop-settings.so";

// The module's one exported function: the desktop's application-switching shortcuts
// (LinuxSymbolicHotKeys), made once and kept for the life of the process. The name carries the
// version of this interface, so a module built against another one is not mistaken for this one.
using Entry = SymbolicHotKeys* (*)();
inline constexpr const char* entryName = "corvella_symbolic_hot_keys_v1";

// The desktop's custom keyboard shortcuts (GnomeCustomShortcuts), made once and kept for the life
// of the process (LinuxDesktopShortcutsLoader).
using ShortcutsEntry = DesktopShortcuts* (*)();
inline constexpr const char* shortcutsEntryName = "corvella_desktop_shortcuts_v1";

} // namespace corvella::host::DesktopSettingsModule
