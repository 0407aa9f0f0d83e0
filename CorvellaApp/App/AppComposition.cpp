#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopSection.h"
#include "CorvellaApp/AlwaysOnTop/CapturedWindowStreams.h"
#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppDatabaseOpener.h"
#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/App/ApplicationEnvironment.h"
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/DeferredStarts.h"
#include "CorvellaApp/App/FeatureStartup.h"
#include "CorvellaApp/App/MainWindow.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsTab.h"
#include "CorvellaApp/Cleanup/CleanupView.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/Junk/FileManagerTrash.h"
#include "CorvellaApp/Cleanup/Junk/ScheduledCleanupRunner.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallTab.h"
#include "CorvellaApp/Clipboard/ClipboardPanelController.h"
#include "CorvellaApp/Clipboard/ClipboardSettingsView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ClipboardTextWriter.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/Dock/DockWindowsView.h"
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZoneSection.h"
#include "CorvellaApp/DropZone/ShelfItemMenu.h"
#include "CorvellaApp/Extract/ArchiveDefaults.h"
#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/Extract/ExtractSection.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/AppList.h"
#include "CorvellaApp/MenuBar/CleanupTab.h"
#include "CorvellaApp/MenuBar/MenuBarPanelActions.h"
#include "CorvellaApp/MenuBar/MenuBarPanelModels.h"
#include "CorvellaApp/MenuBar/MenuBarPanelView.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/OverviewTab.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/MenuBar/SystemTab.h"
#include "CorvellaApp/MenuBar/ToolsTab.h"
#include "CorvellaApp/MenuBar/TrayStatusItem.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/Settings/SettingsView.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/LocalizedAlertText.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shell/ShowMainWindowTab.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/Switcher/SwitcherPanel.h"
#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/System/IdleQuitController.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaApp/System/MemoryReliefController.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "CorvellaApp/System/SystemStatsService.h"
#include "CorvellaApp/System/SystemView.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Tools/ToolsView.h"
#include "CorvellaApp/Widgets/PointerNotice.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/DesktopHistory.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaApp/Windows/WindowFocuser.h"
#include "CorvellaApp/Windows/WindowInventory.h"
#include "CorvellaCodecs/CodecLoader.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Host.h"
#include "Host/Linux/DBus/LinuxServiceManager.h"
#include "Host/Linux/Files/LinuxAppBundles.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Linux/Files/LinuxFolderWatch.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/Files/SessionFolders.h"
#include "Host/Linux/Processes/LinuxCommandRunner.h"
#include "Host/Linux/Processes/LinuxLaunchJobs.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvella {

namespace {

// The base directories of this session's environment, with the folders of installed desktop
// entries (the XDG application folders and the Flatpak installations' exports) and the system's
// folders of user units and autostart entries.
LeftoverPlaces::Folders sessionPlaces(const std::string& home) {
    const auto base = host::xdgBaseDirectories();
    LeftoverPlaces::Folders places{
        home, base.data.string(), base.config.string(), base.cache.string(), base.state.string(), {}};
    const auto session = host::sessionFolders();
    places.systemUnitFolders = session.userUnitFolders;
    places.systemAutostartFolders = session.autostartFolders;
    for (const auto& folder : host::xdgApplicationFolders())
        places.desktopEntryFolders.push_back(folder.string());
    // Listed here too when the session's data directories leave them out.
    for (const auto& exports : {base.data / "flatpak/exports/share/applications",
                                std::filesystem::path("/var/lib/flatpak/exports/share/applications")}) {
        if (std::find(places.desktopEntryFolders.begin(), places.desktopEntryFolders.end(),
                      exports.string()) == places.desktopEntryFolders.end())
            places.desktopEntryFolders.push_back(exports.string());
    }
    return places;
}

std::string userFolder(const host::Paths& paths, host::UserFolder folder, const std::string& fallback) {
    const auto path = paths.userFolder(folder);
    return path ? path->string() : fallback;
}

// The first executable `name` of the folders on PATH.
std::optional<std::string> programOnPath(const host::CommandRunner& commands, const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!folders.empty()) {
        const auto colon = folders.find(':');
        const auto folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
        if (folder.empty() || folder.front() != '/')
            continue;
        auto candidate = std::string(folder) + "/" + name;
        if (commands.isExecutable(candidate))
            return candidate;
    }
    return std::nullopt;
}

// Quits (or force quits) a listed application of the panel's overview and system tabs.
AppList::QuitApp quittingThrough(host::ProcessSignals& processSignals) {
    return [&processSignals](std::int32_t pid, bool force) {
        // The answer is not read: the list shows the outcome at its next refresh.
        if (force)
            (void)processSignals.forceTerminate(pid);
        else
            (void)processSignals.terminate(pid);
    };
}

// Calls `refresh` whenever the application becomes the active one, while `context` lives.
void refreshWhenActive(QObject* context, std::function<void()> refresh) {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(application, &QGuiApplication::applicationStateChanged, context,
                         [refresh = std::move(refresh)](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 refresh();
                         });
}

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
        ShelfItemMenu::Targets targets;
        targets.convert = [&quickConvert](const std::vector<std::filesystem::path>& files, bool fromShelf) {
            quickConvert.open(files, fromShelf);
        };
        targets.extract = [&app = app_](const std::vector<std::filesystem::path>& files, bool fromShelf) {
            app.extractController().open(files, fromShelf);
        };
        app_.dropZone().setMenuTargets(std::move(targets));
    }

    void installServices() override {
        host::Host& system = app_.host();
        // Both entries share their folder's MIME cache: the conversion entry is kept before the
        // archive entry's task is posted, so the two never change the cache at once.
        ConvertEntryInstaller::install(system);
        // Off the main thread and once the main window is up: learning whether RAR archives open
        // here runs 7-Zip, which the window need not wait for.
        app_.deferUntilWindowShown([&system] { ArchiveDefaults::installDesktopEntryInBackground(system); });
        // An "open at login" entry left by a copy of the program elsewhere starts this one.
        if (const auto kept = system.loginItems.keepCurrent(); !kept)
            system.log.error(host::LogCategory::app,
                             "the login item could not be brought up to date: " + kept.text());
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

AppComposition::AppComposition(host::Host& host) : host_(host) {}

// The shell.

const AppDatabase::Opened& AppComposition::database() {
    return database_.get([this] {
        // The earlier program's settings are imported as the file is brought up to date, in the
        // same transaction: a first start flushes one commit to the disk, not two. The launch's
        // own import step then finds it done; when it failed here, that step runs it again and
        // reports it.
        auto* opener = new AppDatabaseOpener(
            [this] { return AppDatabaseLocation::productionPath(host_); }, host_.fileTree, host_.log,
            [this](SQLite::Database& file) {
                PulseKiteSettingsImporter::importWithin(
                    file, AppDatabaseLocation::settingsImportSourcePath(host_.paths), host_.clock.now());
            });
        return &opener->opened();
    });
}

std::shared_ptr<DatabaseQueue> AppComposition::databaseQueue() {
    const AppDatabase::Opened& opened = database();
    return opened.ok() ? opened.database->dbQueue() : nullptr;
}

SettingsViewModel& AppComposition::settingsViewModel() {
    return settingsViewModel_.get([this] {
        return new SettingsViewModel(databaseQueue(), host_.log, [this] {
            // The manager registers the notification category before the first question.
            notificationManager();
            host_.notifications.requestAuthorization({});
        });
    });
}

AppNavigationState& AppComposition::navigation() {
    return navigation_.get([this] { return new AppNavigationState(host_.log, host_.mainQueue); });
}

NotificationManager& AppComposition::notificationManager() {
    return notificationManager_.get([this] {
        return new NotificationManager({.notifications = host_.notifications,
                                        .log = host_.log,
                                        .mainQueue = host_.mainQueue,
                                        .showMainWindow = [this] { shellCommands().showMainWindow(); }});
    });
}

AppUpdater& AppComposition::updater() {
    return updater_.get([this] {
        auto* updater = new AppUpdater(host_.log, host_.userDefaults);
        updater->start();
        return updater;
    });
}

AppDelegate& AppComposition::delegate() {
    return delegate_.get([this] {
        ApplicationEnvironment& environment =
            environment_.get([this] { return new ApplicationEnvironment(*this); });
        return new AppDelegate(environment, host_.mainQueue, host_.power);
    });
}

AppShellCommands& AppComposition::shellCommands() {
    return shellCommands_.get([this] {
        return new AppShellCommands({.presenter = [this]() -> WindowPresenter& { return windowPresenter(); },
                                     .delegate = [this]() -> AppDelegate& { return delegate(); },
                                     .dropZone = [this]() -> DropZoneController& { return dropZone(); }});
    });
}

ApplicationShell& AppComposition::applicationShell() {
    return applicationShell_.get([] { return new ApplicationShell; });
}

WindowPresenter& AppComposition::windowPresenter() {
    return windowPresenter_.get([this] {
        return new WindowPresenter(applicationShell(), navigation(), host_.executor.pool(), [this] {
            return new MainWindow(navigation(), delegate().menuCommands(),
                                  [this](SidebarSection section) { return makePage(section); });
        });
    });
}

DeferredStarts& AppComposition::deferredStarts() {
    return deferredStarts_.get([] { return new DeferredStarts; });
}

void AppComposition::deferUntilWindowShown(std::function<void()> work) {
    deferredStarts().defer(std::move(work));
}

AppScheduler* AppComposition::scheduler() {
    return scheduler_
        .get([this] {
            AppScheduler::Services services{
                // The ticks follow the settings model, as the rest of the program does.
                std::make_shared<SettingsSnapshot>(settingsViewModel()),
                AppScheduler::mainThreadNotifier(host_.mainQueue, host_.log, &notificationManager()),
                // The scheduler's own sampler, separate from those of the other views of the machine.
                std::make_shared<SystemStatsService>(host_.systemReadings, host_.clock),
                ScheduledCleanupRunner::makeDefault(host_.paths, host_.fileTree, host_.executor),
                std::make_shared<LocalizedAlertText>(),
                // Several threads, so a wake tick meets a loop tick in flight and is dropped instead
                // of waiting behind it.
                host_.executor.pool(),
                host_.executor.serialLane("corvella-ticks"),
                host_.clock,
                host_.log,
            };
            auto made = AppScheduler::make(database(), std::move(services));
            if (!made)
                host_.log.info(host::LogCategory::app,
                               "no scheduler: the database is not available, so no history, "
                               "alerts or scheduled cleanup");
            return new std::shared_ptr<AppScheduler>(std::move(made));
        })
        .get();
}

Permissions& AppComposition::permissions() {
    return permissions_.get([this] {
        auto* permissions = new Permissions(
            {host_.accessibility, host_.screenCapture, host_.systemSettings, host_.mainQueue});
        refreshWhenActive(permissions, [permissions] { permissions->applicationDidBecomeActive(); });
        return permissions;
    });
}

StageManager& AppComposition::stageManager() {
    return stageManager_.get([this] {
        auto* stageManager = new StageManager(host_.systemSettings);
        refreshWhenActive(stageManager, [stageManager] { stageManager->refresh(); });
        return stageManager;
    });
}

LoginItemManager& AppComposition::loginItemManager() {
    return loginItemManager_.get([this] { return new LoginItemManager(host_.loginItems); });
}

HotKeyManager* AppComposition::hotKeys() {
    return statusBar().hotKeys();
}

std::function<void()> AppComposition::showingTab(SidebarSection section) {
    return [this, section] {
        showMainWindowTab(
            section, [this] { shellCommands().showMainWindow(); }, navigation());
    };
}

// The menu bar.

MenuBarPreferences& AppComposition::menuBarPreferences() {
    return menuBarPreferences_.get([this] { return new MenuBarPreferences(host_.userDefaults); });
}

MenuBarNavigation& AppComposition::menuBarNavigation() {
    return menuBarNavigation_.get(
        [this] { return new MenuBarNavigation(MenuBarNavigation::initialTab(menuBarPreferences())); });
}

MenuBarStatsViewModel& AppComposition::menuBarStats() {
    return menuBarStats_.get([this] {
        // A serial lane of its own, idle between readings; kept, like the model, for the life of
        // the program.
        return new MenuBarStatsViewModel({
            .statsProvider = std::make_shared<SystemStatsService>(host_.systemReadings, host_.clock),
            .mainQueue = host_.mainQueue,
            .lane = host_.executor.serialLane("menu-bar-stats"),
        });
    });
}

MenuBarPanelModels AppComposition::menuBarPanelModels() {
    return {menuBarPreferences(), menuBarNavigation(), settingsViewModel(), permissions(), stageManager(),
            clipboardStore(),     keepAwake(),         &dockClick(),        &switcher()};
}

QWidget* AppComposition::makeMenuBarPanel(std::function<void()> closePanel) {
    auto makeTab = [this](MenuBarTab tab, std::function<void()> close) -> QWidget* {
        switch (tab) {
        case MenuBarTab::overview:
            return new OverviewTab(systemViewModel(), quittingThrough(host_.processSignals));
        case MenuBarTab::system:
            return new SystemTab(systemViewModel(), quittingThrough(host_.processSignals),
                                 showingTab(SidebarSection::system));
        case MenuBarTab::tools:
            return new ToolsTab(
                ToolsTab::Dependencies{
                    .keepAwake = keepAwake(),
                    .colorPicker = colorPicker(),
                    .copyFormat = [this] { return settingsViewModel().settings().colorPickerFormat; },
                    .workspace = host_.workspace,
                    .mainQueue = host_.mainQueue,
                    .clock = host_.clock,
                    .makePinSection = [this](const ToolsTab::ClosePanel&, QWidget* parent) -> QWidget* {
                        return new AlwaysOnTopSection(
                            AlwaysOnTopSection::Dependencies{
                                .alwaysOnTop = alwaysOnTop(),
                                .permissions = permissions(),
                                .hotKeys = hotKeys(),
                                .workspace = host_.workspace,
                                .globalHotKeys = host_.globalHotKeys,
                                .showToolsPage = showingTab(SidebarSection::tools),
                                // The panel has the front by now: the window in front is the
                                // one before it.
                                .toggleWindowInFront = [this] { statusBar().togglePinWindowInFront(); },
                            },
                            parent);
                    },
                    .makeDropZoneSection = [this](const ToolsTab::ClosePanel& closePanel,
                                                  QWidget* parent) -> QWidget* {
                        return new DropZoneSection({.dropZone = dropZone(),
                                                    .hotKeys = hotKeys(),
                                                    .globalHotKeys = host_.globalHotKeys},
                                                   closePanel, parent);
                    },
                },
                std::move(close));
        case MenuBarTab::cleanup:
            return new CleanupTab(cleanupViewModel().junk(), cleanupViewModel().report(),
                                  showingTab(SidebarSection::cleanup));
        case MenuBarTab::clipboard:
            break;
        }
        return nullptr;
    };
    return new MenuBarPanelView(menuBarPanelModels(),
                                MenuBarPanelActions::forApplication(shellCommands(), std::move(closePanel)),
                                std::move(makeTab));
}

StatusBarController& AppComposition::statusBar() {
    return statusBar_.get([this] {
        StatusBarController::Dependencies dependencies{
            .mainQueue = host_.mainQueue,
            .clock = host_.clock,
            .log = host_.log,
            .defaults = host_.userDefaults,
            .globalHotKeys = host_.globalHotKeys,
            .keyboardEvents = host_.keyboardEvents,
            .appearance = host_.appearance,
            .systemTray = host_.systemTray,
            .windowServer = host_.windowServer,
            .preferences = menuBarPreferences(),
            .permissions = permissions(),
            .stageManager = stageManager(),
            .keepAwake = keepAwake(),
            .stats = menuBarStats(),
            .makeStatusItem =
                [this] {
                    return std::make_unique<TrayStatusItem>(
                        TrayStatusItem::Dependencies{.mainQueue = host_.mainQueue,
                                                     .systemTray = host_.systemTray,
                                                     .log = host_.log,
                                                     .fileOperations = host_.fileOperations},
                        host_.paths.cachesDirectory() / "corvella" / "status-icons");
                },
            .desktopPalette = [] { return ThemePreference::desktopPalette(); },
        };
        StatusBarController::Features features{
            .makeRootView =
                [this](std::function<void()> closePanel) { return makeMenuBarPanel(std::move(closePanel)); },
            .visibleArea = nullptr,
            .refreshClipboard = [this] { clipboardStore().refresh(); },
            .startSystemSampling = [this] { systemViewModel().start(); },
            .stopSystemSampling = [this] { systemViewModel().stop(); },
            .toggleClipboardPanel = [this] { clipboardPanel().toggle(); },
            .pickColor = [this] { colorPicker().pick(); },
            .toggleDropZone = [this] { dropZone().toggle(); },
            .isDropZoneVisible = [this] { return dropZone().isPanelVisible(); },
            .togglePinWindow = [this] { alwaysOnTop().toggleFrontWindow(); },
            .takeWindowInFront = [this]() -> std::function<void()> {
                return [this, window = alwaysOnTop().windowInFront()] { alwaysOnTop().toggle(window); };
            },
            .showMainWindow = [this] { shellCommands().showMainWindow(); },
            .showSettings = [this] { shellCommands().showSettings(); },
            .checkForUpdates = [this] { updater().checkForUpdates(shellCommands().mainWindow()); },
            .terminate = [] { QCoreApplication::quit(); },
            .ensureWatchdog = [this] { HotKeyWatchdog::ensureRunning(host_); },
        };
        auto* controller = new StatusBarController(std::move(dependencies), std::move(features));
        // The menu names the drop zone's state: "Show" or "Hide".
        QObject::connect(&dropZone(), &DropZoneController::panelVisibleChanged, controller,
                         &StatusBarController::rebuildMenu);
        return controller;
    });
}

// The features.

SystemViewModel& AppComposition::systemViewModel() {
    return systemViewModel_.get([this] { return new SystemViewModel(SystemViewModel::ownSamplers(host_)); });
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
        ClipboardStore::Dependencies dependencies{.keychain = host_.keychain,
                                                  .pasteboard = host_.pasteboard,
                                                  .workspace = host_.workspace,
                                                  .mainQueue = host_.mainQueue,
                                                  .clock = host_.clock,
                                                  .keyboardEvents = host_.keyboardEvents,
                                                  .accessibility = host_.accessibility,
                                                  .log = host_.log,
                                                  .keyLane = host_.executor.pool()};
        dependencies.dbQueue = databaseQueue();
        // Kept, like the store, for the life of the program; a copy still being written at quit is
        // finished first.
        std::shared_ptr<host::SerialLane> lane = host_.executor.serialLane("clipboard-db");
        dependencies.databaseLane = lane;
        auto* store = new ClipboardStore(settingsViewModel(), std::move(dependencies));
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
        ColorPickerController::Dependencies dependencies{
            .sampler = host_.screenColorSampler, .mainQueue = host_.mainQueue, .log = host_.log};
        dependencies.dbQueue = databaseQueue();
        dependencies.copyText = clipboardTextWriter(host_.pasteboard);
        dependencies.copyFormat = [this] { return settingsViewModel().settings().colorPickerFormat; };
        dependencies.showNotice = showPointerNotice;
        return new ColorPickerController(std::move(dependencies));
    });
}

KeepAwakeController& AppComposition::keepAwake() {
    return keepAwake_.get([this] {
        KeepAwakeController::Dependencies dependencies{.power = host_.power,
                                                       .workspace = host_.workspace,
                                                       .mainQueue = host_.mainQueue,
                                                       .clock = host_.clock,
                                                       .log = host_.log};
        dependencies.dbQueue = databaseQueue();
        return new KeepAwakeController(settingsViewModel(), std::move(dependencies));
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
        ShelfItemMenu::Targets targets;
        targets.extract = [this](const std::vector<std::filesystem::path>& files, bool fromShelf) {
            extractController().open(files, fromShelf);
        };
        controller->setMenuTargets(std::move(targets));
        return controller;
    });
}

AlwaysOnTopController& AppComposition::alwaysOnTop() {
    return alwaysOnTop_.get([this] {
        auto* streams = new CapturedWindowStreams(
            CapturedWindowStreams::Dependencies{.screenCapture = host_.screenCapture,
                                                .windowServer = host_.windowServer,
                                                .mainQueue = host_.mainQueue},
            host_.executor.pool());
        return new AlwaysOnTopController(AlwaysOnTopController::Dependencies{
            .workspace = host_.workspace,
            .accessibility = host_.accessibility,
            .windowServer = host_.windowServer,
            .log = host_.log,
            .permissions = permissions(),
            .stageManager = stageManager(),
            .streams = *streams,
            .focusHistory = {.order = [this] { return focusHistory().order(); },
                             .setOnRecord =
                                 [this](std::function<void()> hook) {
                                     focusHistory().setOnRecord(std::move(hook));
                                 }},
            .ownPid = QCoreApplication::applicationPid(),
            .beep = [] { QApplication::beep(); },
            .showToolsPage = showingTab(SidebarSection::tools),
            .focusWindow =
                [this](std::int32_t pid, std::uint32_t windowID) {
                    WindowFocuser::focus(SwitcherItem{.kind = SwitcherItem::Kind::window(windowID),
                                                      .pid = pid,
                                                      .title = {},
                                                      .isOnActiveSpace = false},
                                         host_.workspace, host_.accessibility, host_.windowServer,
                                         focusHistory());
                },
            .showNotice = showPointerNotice,
        });
    });
}

AppActivationHistory& AppComposition::activationHistory() {
    return activationHistory_.get([this] {
        return new AppActivationHistory({host_.workspace, host_.windowServer, host_.processes});
    });
}

DockClickController& AppComposition::dockClick() {
    return dockClick_.get([this] {
        return new DockClickController({
            .settings = settingsViewModel(),
            .permissions = permissions(),
            .stageManager = stageManager(),
            .history = activationHistory(),
            .workspace = host_.workspace,
            .accessibility = host_.accessibility,
            .mainQueue = host_.mainQueue,
            .clock = host_.clock,
            .mouseTap = host_.mouseTap,
            .log = host_.log,
        });
    });
}

SwitcherState& AppComposition::switcherState() {
    return switcherState_.get([] { return new SwitcherState; });
}

ThumbnailCache& AppComposition::thumbnailCache() {
    return thumbnailCache_.get([this] {
        return new ThumbnailCache(
            {host_.executor.pool(), host_.executor, host_.screenCapture, host_.mainQueue});
    });
}

WindowFocusHistory& AppComposition::focusHistory() {
    return focusHistory_.get([this] {
        return new WindowFocusHistory(
            {host_.workspace, host_.accessibility, host_.mainQueue, host_.processes});
    });
}

DesktopHistory& AppComposition::desktopHistory() {
    return desktopHistory_.get([this] { return new DesktopHistory(host_.windowServer); });
}

SwitcherController& AppComposition::switcher() {
    return switcher_.get([this] {
        return new SwitcherController({
            .settings = settingsViewModel(),
            .permissions = permissions(),
            .stageManager = stageManager(),
            .thumbnails = thumbnailCache(),
            .state = switcherState(),
            .workspace = host_.workspace,
            .accessibility = host_.accessibility,
            .windowServer = host_.windowServer,
            .symbolicHotKeys = host_.symbolicHotKeys,
            .keyboardTap = host_.keyboardTap,
            .processes = host_.processes,
            .mainQueue = host_.mainQueue,
            .clock = host_.clock,
            .log = host_.log,
            .inventory =
                [this](SwitcherScope scope) {
                    return WindowInventory::items(
                        scope, {activationHistory(), focusHistory(), desktopHistory(), host_.windowServer});
                },
            .focus =
                [this](const SwitcherItem& item) {
                    WindowFocuser::focus(item, host_.workspace, host_.accessibility, host_.windowServer,
                                         focusHistory());
                },
            .ensureWatchdog = [this] { HotKeyWatchdog::ensureRunning(host_); },
            .startDesktopHistory = [this] { desktopHistory().start(); },
            .makePanel =
                [this](std::function<void(int)> onPick) -> std::unique_ptr<SwitcherController::Panel> {
                return std::make_unique<SwitcherPanel>(switcherState(), thumbnailCache(), host_.workspace,
                                                       std::move(onPick));
            },
        });
    });
}

ExtractController& AppComposition::extractController() {
    return extractController_.get(
        [this] { return ExtractController::make(host_, settingsViewModel(), shellCommands()); });
}

bool AppComposition::isExtractionWindowVisible() {
    // A queue never made has no window.
    const ExtractController* made = extractController_.ifMade();
    return made && made->isWindowVisible();
}

QuickConvertController& AppComposition::quickConvert() {
    return quickConvert_.get([this] {
        return QuickConvertController::make(host_, settingsViewModel(), shellCommands(), codecs());
    });
}

host::AppBundles& AppComposition::appBundles() {
    return appBundles_.get([this] {
        return new host::LinuxAppBundles(host_.log,
                                         AppRemovalWatcher::roots(host_.paths.homeDirectory().string()));
    });
}

CodecLoader& AppComposition::codecs() {
    return codecs_.get([this] { return new CodecLoader(CodecLoader::defaultCandidates(), host_.log); });
}

CleanupViewModel& AppComposition::cleanupViewModel() {
    return cleanupViewModel_.get([this] {
        host::FileTree& files = host_.fileTree;
        const std::string home = host_.paths.homeDirectory().string();
        JunkTarget::Folders folders{home, host_.paths.cachesDirectory().string(),
                                    host_.paths.applicationSupportDirectory().string()};
        ScanRoot::UserFolders defaults = ScanRoot::foldersOf(home);
        ScanRoot::UserFolders userFolders{
            home, userFolder(host_.paths, host::UserFolder::downloads, defaults.downloads),
            userFolder(host_.paths, host::UserFolder::desktop, defaults.desktop),
            userFolder(host_.paths, host::UserFolder::documents, defaults.documents),
            userFolder(host_.paths, host::UserFolder::videos, defaults.videos)};
        auto& commands = *new host::LinuxCommandRunner;
        auto fileManagerTrash = std::make_shared<FileManagerTrash>(host_.childProcesses);
        host::AppBundles& bundles = appBundles();
        auto uninstaller = std::make_shared<AppUninstaller>(
            files, bundles, host_.log, host_.executor, home, AppRemovalWatcher::standardFolders(host_.paths),
            std::vector<std::string>{host::LinuxFileTree::trashDirectory().string()}, sessionPlaces(home),
            AppUninstaller::FlatpakTool{&commands,
                                        programOnPath(commands, "flatpak").value_or("/usr/bin/flatpak")},
            AppImageEntryReader(host_.childProcesses, commands, host_.log,
                                SevenZipProcess::helperPath(host_.paths, host_.childProcesses).string()));
        CleanupViewModel::Services services{
            std::make_shared<JunkCleanerService>(files, host_.executor, std::move(folders)),
            std::make_shared<LargeFileScanner>(
                files, std::vector<std::string>{host::LinuxFileTree::trashDirectory().string()}),
            std::make_shared<DeveloperToolsCleaner>(commands),
            &files,
            [fileManagerTrash] { return fileManagerTrash->empty(); },
            [&workspace = host_.workspace](const std::string& path) {
                (void)workspace.revealInFileManager(path);
            },
            host_.executor.pool(),
            host_.mainQueue,
            host_.clock,
            std::move(userFolders),
            std::move(uninstaller),
            &bundles,
            [home](std::function<void(const std::string&)> chosen) {
                // Bundles are folders: the dialog picks a folder, opened where applications live.
                auto* dialog = new QFileDialog(
                    nullptr, QCoreApplication::translate("corvella::CleanupViewModel", "Choose App"),
                    QString::fromStdString(home + "/Applications"));
                dialog->setFileMode(QFileDialog::Directory);
                dialog->setOption(QFileDialog::ShowDirsOnly);
                dialog->setAttribute(Qt::WA_DeleteOnClose);
                QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                                 [chosen](const QString& path) { chosen(path.toStdString()); });
                dialog->open();
            },
            [this](const std::string& bundleID) -> std::optional<AppRemovalWatcher::Removed> {
                const auto& removed = appRemovalWatcher().removed();
                if (const auto found = removed.find(bundleID); found != removed.end())
                    return found->second;
                return std::nullopt;
            },
        };
        return new CleanupViewModel(std::move(services));
    });
}

BackgroundItemsModel& AppComposition::backgroundItems() {
    return backgroundItems_.get([this] {
        const auto home = host_.paths.homeDirectory().string();
        host::FileTree& files = host_.fileTree;
        host::AppBundles& bundles = appBundles();
        auto& jobs = *new host::LinuxLaunchJobs(host_.childProcesses);
        auto& manager = *new host::LinuxServiceManager;
        const auto folders = host::sessionFolders();
        // The Flatpak installations the application index reads, so both agree on what is installed.
        const auto apps = AppRemovalWatcher::standardFolders(host_.paths);
        std::vector<std::string> flatpakInstallations;
        for (const auto& appFolder : {apps.userFlatpaks, apps.systemFlatpaks})
            flatpakInstallations.push_back(std::filesystem::path(appFolder).parent_path().string());
        BackgroundItemsService::Session session{&manager,
                                                &host_.fileOperations,
                                                folders.configHome,
                                                folders.autostartFolders,
                                                folders.userUnitFolders,
                                                folders.systemUnitFolders,
                                                flatpakInstallations,
                                                folders.programFolders,
                                                [&log = host_.log, &paths = host_.paths, &files, &bundles] {
                                                    return AppRemovalWatcher::index(
                                                        AppRemovalWatcher::standardFolders(paths), files,
                                                        bundles, log);
                                                }};
        // One piece of the service's work at a time, in order.
        return new BackgroundItemsModel(std::make_shared<BackgroundItemsService>(
                                            files, bundles, jobs, host_.log, home, "", std::move(session)),
                                        host_.mainQueue, host_.executor.serialLane("background-items"));
    });
}

AppRemovalWatcher& AppComposition::appRemovalWatcher() {
    return appRemovalWatcher_.get([this] {
        const auto home = host_.paths.homeDirectory().string();
        auto& folderWatch = *new host::LinuxFolderWatch(host_.mainQueue);
        host::FileTree& files = host_.fileTree;
        host::AppBundles& bundles = appBundles();
        AppRemovalWatcher::Dependencies dependencies{folderWatch,
                                                     host_.mainQueue,
                                                     host_.clock,
                                                     files,
                                                     bundles,
                                                     host_.log,
                                                     home,
                                                     {host::LinuxFileTree::trashDirectory().string()},
                                                     host_.executor.pool(),
                                                     host_.executor,
                                                     AppRemovalWatcher::standardFolders(host_.paths),
                                                     sessionPlaces(home)};
        AppRemovalWatcher::Notice notice{
            settingsViewModel(),
            // The desktop's notification service never asks the user first.
            [] { return false; },
            [&notifications = host_.notifications](std::function<void(bool)> completion) {
                notifications.requestAuthorization(completion);
            },
            [this](const std::string& title, const std::string& body, const std::string& route) {
                notificationManager().notify(title, body, route);
            }};
        return new AppRemovalWatcher(std::move(dependencies), std::move(notice));
    });
}

FeatureStartup::Features& AppComposition::features() {
    return features_.get([this] { return new ComposedFeatures(*this); });
}

// The main window's pages.

SettingsDependencies AppComposition::settingsDependencies() {
    return SettingsDependencies{
        settingsViewModel(),
        menuBarPreferences(),
        permissions(),
        host_.userDefaults,
        host_.loginItems,
        loginItemManager(),
        updater(),
        hotKeys(),
        host_.mainQueue,
        host_.clock,
        QString::fromStdString(host_.paths.homeDirectory().string()),
        [this] { return cleanupViewModel().services().cleaner->targets(); },
        QLocale::system(),
        [this] { ThemePreference::apply(host_.userDefaults, host_.appearance); },
        [] { AppLocale::installTranslator(); },
        &statusBar(),
        &host_.systemReadings,
    };
}

QWidget* AppComposition::makePage(SidebarSection section) {
    switch (section) {
    case SidebarSection::dockWindows: {
        auto* page = new DockWindowsView(settingsViewModel(), permissions(), stageManager(), host_.workspace,
                                         &dockClick());
        SwitcherController& switcherController = switcher();
        page->setSwitcherShortcutHeld(switcherController.shortcutHeldElsewhere());
        QObject::connect(&switcherController, &SwitcherController::shortcutHeldElsewhereChanged, page,
                         &DockWindowsView::setSwitcherShortcutHeld);
        return page;
    }
    case SidebarSection::clipboard:
        // The page shows the history: its key is read now, if no copy has asked for it yet.
        clipboardStore().openIfWaiting();
        return new ClipboardSettingsView(clipboardStore(), hotKeys(), host_.mainQueue, nullptr,
                                         &permissions());
    case SidebarSection::tools: {
        auto* tools =
            new ToolsView({settingsViewModel(), colorPicker(), permissions(), hotKeys(), host_.mainQueue,
                           host_.workspace, ExtractSection::systemDefaults(host_)});
        tools->setIdleQuitAvailable(idleQuit().isAvailable());
        tools->setDropZoneSeesDrags(host_.dragMonitor.isAvailable());
        tools->setWindowManagerKeepsPinsAbove(host_.windowServer.keepsWindowsAbove());
        return tools;
    }
    case SidebarSection::system:
        return new SystemView({systemViewModel(), host_.clock, host_.mainQueue, host_.processSignals,
                               host_.processTable, host_.processes.ownProcessId(), databaseQueue()});
    case SidebarSection::cleanup:
        return new CleanupView(
            cleanupViewModel(), host_.paths.homeDirectory().string(),
            [this](CleanupView::Tab tab, CleanupViewModel& model, QWidget* parent) -> QWidget* {
                if (tab == CleanupView::Tab::backgroundItems)
                    return new BackgroundItemsTab(
                        {backgroundItems(), host_.loginItems, host_.workspace, host_.pasteboard}, parent);
                if (tab == CleanupView::Tab::uninstall)
                    return new UninstallTab(
                        {model.uninstall(), &settingsViewModel(), host_.paths.homeDirectory().string(),
                         [this](const std::string& path) { (void)host_.workspace.revealInFileManager(path); },
                         &host_.workspace, &host_.mainQueue},
                        parent);
                return nullptr;
            });
    case SidebarSection::settings:
        return new SettingsView(settingsDependencies());
    default:
        return nullptr;
    }
}

} // namespace corvella
