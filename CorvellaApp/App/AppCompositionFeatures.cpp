// The composition's features: the starts FeatureStartup runs, and the system monitor, memory
// relief, idle quitting, the clipboard history, the color picker, keep awake, the drop zone,
// extraction and conversion.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/App/FeatureStartup.h"
#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Clipboard/ClipboardPanelController.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ClipboardTextWriter.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/ShelfItemMenu.h"
#include "CorvellaApp/Extract/ArchiveDefaults.h"
#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/System/IdleQuitController.h"
#include "CorvellaApp/System/MemoryReliefController.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Widgets/PointerNotice.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaCodecs/CodecLoader.h"
#include "Host/Host.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvella {

namespace {

// The starts of the application's own features, in FeatureStartup's order.
class ComposedFeatures final : public FeatureStartup::Features {
public:
    explicit ComposedFeatures(AppComposition& app) : app_(app) {}

    void startStatusItem() override { app_.statusBar().start(); }

    // The first look at the windows on screen waits until the main window is up.
    void startActivationHistory() override { app_.activationHistory().start(deferUntilWindowShown()); }

    void startDockClick() override { app_.dockClick().start(); }

    // The first look at the running applications waits until the main window is up.
    void startFocusHistory() override { app_.focusHistory().start(deferUntilWindowShown()); }

    void startSwitcher() override { app_.switcher().start(); }

    void startClipboard() override {
        ClipboardStore& clipboard = app_.clipboardStore();
        // Reading the key from the keyring (which may start the keyring's service and its helper)
        // waits for the history's first use: the first copy, or the history shown. Watching the
        // pasteboard waits until the main window is up. A window that opens on the history opens
        // it now.
        if (app_.navigation().sidebarSelection() == SidebarSection::clipboard)
            clipboard.start();
        else
            app_.deferUntilWindowShown([&clipboard] { clipboard.startOnFirstUse(); });
    }

    void startKeepAwake() override { app_.keepAwake().start(); }

    void startColorPicker() override {
        ColorPickerController& colorPicker = app_.colorPicker();
        // A pick must not sample the panel that covers the screen.
        colorPicker.setPanelCloser([&app = app_] { app.statusBar().closePanel(); });
        colorPicker.start();
    }

    void startAlwaysOnTop() override { app_.alwaysOnTop().start(); }

    void startAppRemovalWatcher() override { app_.appRemovalWatcher().start(); }

    void startDropZone() override { app_.dropZone().start(); }

    void makeQuickConvert() override {
        QuickConvertController& quickConvert = app_.quickConvert();
        app_.dropZone().setMenuTargets({
            .convert = [&quickConvert](const std::vector<std::filesystem::path>& files,
                                       bool fromShelf) { quickConvert.open(files, fromShelf); },
            .extract = [&app = app_](const std::vector<std::filesystem::path>& files,
                                     bool fromShelf) { app.extractController().open(files, fromShelf); },
        });
    }

    void installServices() override {
        host::Host& system = app_.host();
        // The start never waits on the user's folders: the entries are kept on the executor's
        // pool. The two share their folder's MIME cache, whose writers take turns.
        ConvertEntryInstaller::installInBackground(ServiceBundles::quickConvert(system));
        // Off the main thread and once the main window is up: learning whether RAR archives open
        // here runs 7-Zip, which the window need not wait for.
        app_.deferUntilWindowShown([extract = ServiceBundles::extract(system)] {
            ArchiveDefaults::installDesktopEntryInBackground(extract);
        });
        // An "open at login" entry left by a copy of the program elsewhere starts this one.
        system.executor.pool().post([&system](std::stop_token) {
            if (const auto kept = system.loginItems.keepCurrent(); !kept)
                system.log.error(host::LogCategory::app,
                                 "the login item could not be brought up to date: " + kept.text());
        });
    }

    void startMemoryRelief() override {
        app_.memoryRelief().start();
        // After the pressure source: applications already running start their idle time now; the
        // look at them waits until the main window is up.
        IdleQuitController& idleQuit = app_.idleQuit();
        idleQuit.start(IdleQuitController::FirstLook::onRequest);
        app_.deferUntilWindowShown([&idleQuit] { idleQuit.lookAtRunningApps(); });
    }

private:
    std::function<void(std::function<void()>)> deferUntilWindowShown() {
        return [&app = app_](std::function<void()> work) { app.deferUntilWindowShown(std::move(work)); };
    }

    AppComposition& app_;
};

} // namespace

FeatureStartup::Features& AppComposition::features() {
    return features_.get([this] { return new ComposedFeatures(*this); });
}

SystemViewModel& AppComposition::systemViewModel() {
    return systemViewModel_.get(
        [this] { return new SystemViewModel(SystemViewModel::ownSamplers(ServiceBundles::system(host_))); });
}

MemoryReliefController& AppComposition::memoryRelief() {
    return memoryRelief_.get([this] {
        return new MemoryReliefController({
            .settings = settingsViewModel(),
            .memory = host_.memoryMonitor,
            .workspace = host_.workspace,
            .notifications = host_.notifications,
            .clock = host_.clock,
            .mainQueue = host_.mainQueue,
            .log = host_.log,
            .background = host_.executor.pool(),
            .notify = [this](const std::string& title, const std::string& body,
                             const std::string& route) { notificationManager().notify(title, body, route); },
        });
    });
}

IdleQuitController& AppComposition::idleQuit() {
    return idleQuit_.get([this] {
        return new IdleQuitController({
            .settings = settingsViewModel(),
            .workspace = host_.workspace,
            .processSignals = host_.processSignals,
            .power = host_.power,
            .clock = host_.clock,
            .mainQueue = host_.mainQueue,
            .log = host_.log,
        });
    });
}

ClipboardStore& AppComposition::clipboardStore() {
    return clipboardStore_.get([this] {
        // Kept, like the store, for the life of the program; a copy still being written at quit is
        // finished first.
        std::shared_ptr<host::SerialLane> lane = host_.executor.serialLane("clipboard-db");
        auto* store = new ClipboardStore(settingsViewModel(), {
                                                                  .keychain = host_.keychain,
                                                                  .pasteboard = host_.pasteboard,
                                                                  .workspace = host_.workspace,
                                                                  .mainQueue = host_.mainQueue,
                                                                  .clock = host_.clock,
                                                                  .keyboardEvents = host_.keyboardEvents,
                                                                  .accessibility = host_.accessibility,
                                                                  .log = host_.log,
                                                                  .keyLane = host_.executor.pool(),
                                                                  .dbQueue = databaseQueue(),
                                                                  .databaseLane = lane,
                                                              });
        if (auto* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, store,
                             [lane] { lane->waitUntilIdle(); });
        return store;
    });
}

ClipboardPanelController& AppComposition::clipboardPanel() {
    return clipboardPanel_.get(
        [this] { return new ClipboardPanelController(clipboardStore(), host_.windowServer); });
}

ColorPickerController& AppComposition::colorPicker() {
    return colorPicker_.get([this] {
        return new ColorPickerController({
            .sampler = host_.screenColorSampler,
            .mainQueue = host_.mainQueue,
            .log = host_.log,
            .dbQueue = databaseQueue(),
            .copyFormat = [this] { return settingsViewModel().settings().colorPickerFormat; },
            .copyText = clipboardTextWriter(host_.pasteboard),
            .showNotice = showPointerNotice,
        });
    });
}

KeepAwakeController& AppComposition::keepAwake() {
    return keepAwake_.get([this] {
        return new KeepAwakeController(settingsViewModel(), {
                                                                .power = host_.power,
                                                                .workspace = host_.workspace,
                                                                .mainQueue = host_.mainQueue,
                                                                .clock = host_.clock,
                                                                .log = host_.log,
                                                                .dbQueue = databaseQueue(),
                                                            });
    });
}

DropZoneController& AppComposition::dropZone() {
    return dropZone_.get([this] {
        auto* controller =
            new DropZoneController(settingsViewModel(), {.dragMonitor = host_.dragMonitor,
                                                         .bookmarks = host_.fileBookmarks,
                                                         .filePromises = host_.filePromises,
                                                         .mainQueue = host_.mainQueue,
                                                         .log = host_.log,
                                                         .pasteboard = host_.pasteboard,
                                                         .workspace = host_.workspace,
                                                         .fileTree = host_.fileTree,
                                                         .fileOperations = host_.fileOperations,
                                                         .executor = host_.executor,
                                                         .paths = host_.paths,
                                                         .windowServer = host_.windowServer,
                                                         .dragOffers = &host_.dragOffers});
        // Files the shelf hands on go to the extraction queue from the start; conversion joins
        // when it is made.
        controller->setMenuTargets({
            .convert = {},
            .extract = [this](const std::vector<std::filesystem::path>& files,
                              bool fromShelf) { extractController().open(files, fromShelf); },
        });
        return controller;
    });
}

ExtractController& AppComposition::extractController() {
    return extractController_.get([this] {
        return ExtractController::make(ServiceBundles::extract(host_), settingsViewModel(), shellCommands());
    });
}

bool AppComposition::isExtractionWindowVisible() {
    // A queue never made has no window.
    const ExtractController* made = extractController_.ifMade();
    return made && made->isWindowVisible();
}

QuickConvertController& AppComposition::quickConvert() {
    return quickConvert_.get([this] {
        return QuickConvertController::make(ServiceBundles::quickConvert(host_), settingsViewModel(),
                                            shellCommands(), codecs());
    });
}

CodecLoader& AppComposition::codecs() {
    return codecs_.get([this] { return new CodecLoader(CodecLoader::defaultCandidates(), host_.log); });
}

} // namespace corvella
