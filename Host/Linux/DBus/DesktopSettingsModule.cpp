// The entry point of corvella-desktop-settings.so (see DesktopSettingsModule.h).
#include "Host/Linux/DBus/DesktopSettingsModule.h"
#include "Host/Linux/DBus/GnomeCustomShortcuts.h"
#include "Host/Linux/DBus/LinuxSymbolicHotKeys.h"

// C linkage keeps the name unmangled, so it can be looked up in the module as written.
extern "C" __attribute__((visibility("default"))) corvella::host::SymbolicHotKeys* corvella_symbolic_hot_keys_v1() {
    static corvella::host::LinuxSymbolicHotKeys* const hotKeys = new corvella::host::LinuxSymbolicHotKeys;
    return hotKeys;
}

extern "C" __attribute__((visibility("default"))) corvella::host::DesktopShortcuts* corvella_desktop_shortcuts_v1() {
    // Made on the first call and never deleted here; later calls return the same pointer, which
    // callers must not delete.
    static corvella::host::GnomeCustomShortcuts* const shortcuts = new corvella::host::GnomeCustomShortcuts;
    return shortcuts;
}
