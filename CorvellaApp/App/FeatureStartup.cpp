#include "CorvellaApp/App/FeatureStartup.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/App/DeferredStarts.h"
#include "CorvellaApp/App/LaunchTimes.h"
#include "CorvellaApp/Cleanup/AppRemovalWatcher.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/AppActivationHistory.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/Extract/ArchiveDefaults.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/Switcher/WindowFocusHistory.h"
#include "CorvellaApp/System/IdleQuitController.h"
#include "CorvellaApp/System/MemoryReliefController.h"
#include "Host/Host.h"

#include <string>
#include <utility>
#include <vector>

namespace corvella::FeatureStartup {

void run(Features& features) {
    // 1. The status item, with the hot-key manager and its six shortcuts (menu bar): first,
    //    before any other feature; it reads no settings.
    features.startStatusItem();
    LaunchTimes::mark("status item");
    // 2. The order in which applications were activated (Dock and windows).
    features.startActivationHistory();
    LaunchTimes::mark("activation history");
    // 3. The Dock-click controller, whose start makes the first settings load of the run.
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

void deferUntilWindowShown(std::function<void()> work) {
    DeferredStarts::shared().defer(std::move(work));
}

void runDeferred() {
    DeferredStarts::shared().run();
}

namespace {

class SharedFeatures final : public Features {
public:
    void startStatusItem() override { StatusBarController::shared().start(); }

    // The first look at the windows on screen waits until the main window is up.
    void startActivationHistory() override { AppActivationHistory::shared().start(deferUntilWindowShown); }

    void startDockClick() override { DockClickController::shared().start(); }

    // The first look at the running applications waits until the main window is up.
    void startFocusHistory() override { WindowFocusHistory::shared().start(deferUntilWindowShown); }

    void startSwitcher() override { SwitcherController::shared().start(); }

    void startClipboard() override {
        ClipboardStore& clipboard = ClipboardStore::shared();
        // Reading the key from the keyring (which may start the keyring's service) waits until the
        // main window is up, unless that window opens on the history.
        if (AppNavigationState::shared().sidebarSelection() == SidebarSection::clipboard)
            clipboard.start();
        else
            deferUntilWindowShown([&clipboard] { clipboard.start(); });
    }

    void startKeepAwake() override { KeepAwakeController::shared().start(); }

    void startColorPicker() override {
        ColorPickerController& colorPicker = ColorPickerController::shared();
        // A pick must not sample the panel that covers the screen.
        colorPicker.setPanelCloser([] { StatusBarController::shared().closePanel(); });
        colorPicker.start();
    }

    void startAlwaysOnTop() override { AlwaysOnTopController::shared().start(); }

    void startAppRemovalWatcher() override { AppRemovalWatcher::shared().start(); }

    void startDropZone() override { DropZoneController::shared().start(); }

    void makeQuickConvert() override {
        QuickConvertController& quickConvert = QuickConvertController::shared();
        ShelfItemMenu::Targets targets;
        targets.convert = [&quickConvert](const std::vector<std::filesystem::path>& files, bool fromShelf) {
            quickConvert.open(files, fromShelf);
        };
        DropZoneController::shared().setMenuTargets(std::move(targets));
    }

    void installServices() override {
        host::Host& system = host::current();
        ConvertEntryInstaller::install(system.paths, system.fileOperations, system.log);
        // Off the main thread: learning whether RAR archives open here may run 7-Zip.
        ArchiveDefaults::installDesktopEntryInBackground(system);
        // An "open at login" entry left by a copy of the program elsewhere starts this one.
        if (const auto kept = host::current().loginItems.keepCurrent(); !kept)
            host::current().log.error(host::LogCategory::app,
                                      "the login item could not be brought up to date: " + kept.text());
    }

    void startMemoryRelief() override {
        MemoryReliefController::shared().start();
        // After the pressure source: applications already running start their idle time now; the
        // look at them waits until the main window is up.
        IdleQuitController& idleQuit = IdleQuitController::shared();
        idleQuit.start(IdleQuitController::FirstLook::onRequest);
        deferUntilWindowShown([&idleQuit] { idleQuit.lookAtRunningApps(); });
    }
};

} // namespace

Features& sharedFeatures() {
    static SharedFeatures* const features = new SharedFeatures;
    return *features;
}

} // namespace corvella::FeatureStartup
