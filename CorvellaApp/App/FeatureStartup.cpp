#include "CorvellaApp/App/FeatureStartup.h"

#include "CorvellaApp/App/LaunchTimes.h"

namespace corvella::FeatureStartup {

void run(Features& features) {
    // 1. The status item, with the hot-key manager and its six shortcuts (menu bar): first,
    //    before any other feature; it reads no settings.
    features.startStatusItem();
    LaunchTimes::mark("status item");
    // 2. The order in which applications were activated (Dock and windows).
    features.startActivationHistory();
    LaunchTimes::mark("activation history");
    // 3. The Dock-click controller.
    features.startDockClick();
    LaunchTimes::mark("Dock click");
    // 4. The window focus history (Dock and windows).
    features.startFocusHistory();
    LaunchTimes::mark("focus history");
    // 5. The window switcher (Dock and windows).
    features.startSwitcher();
    LaunchTimes::mark("switcher");
    // 6. The clipboard history.
    features.startClipboard();
    LaunchTimes::mark("clipboard");
    // 7. Keep awake.
    features.startKeepAwake();
    LaunchTimes::mark("keep awake");
    // 8. The color picker.
    features.startColorPicker();
    LaunchTimes::mark("color picker");
    // 9. Pinning windows on top, which takes over the focus history's record hook.
    features.startAlwaysOnTop();
    LaunchTimes::mark("always on top");
    // 10. The removed-application watcher (cleanup).
    features.startAppRemovalWatcher();
    LaunchTimes::mark("removal watcher");
    // 11. The drop zone.
    features.startDropZone();
    // 12. Quick convert: made only.
    features.makeQuickConvert();
    LaunchTimes::mark("drop zone, quick convert");
    // Then the Services provider with the conversion and extraction entries (this desktop has no
    // Services menu: they are the desktop entries that the file manager's "Open With" offers), and
    // memory relief with idle quitting.
    features.installServices();
    LaunchTimes::mark("services");
    features.startMemoryRelief();
}

} // namespace corvella::FeatureStartup
