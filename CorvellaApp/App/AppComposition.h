#pragma once

#include "CorvellaApp/App/MadeOnce.h"
#include "CorvellaApp/Shell/SidebarSection.h"
#include "CorvellaCore/Data/AppDatabase.h"

#include <functional>
#include <memory>

class QWidget;

namespace corvella {

namespace host {
struct Host;
} // namespace host

class AlwaysOnTopController;
class AppActivationHistory;
class AppDelegate;
class AppMenuBarCommands;
class AppNavigationState;
class AppRemovalWatcher;
class AppScheduler;
class AppShellCommands;
class AppUpdater;
class ApplicationEnvironment;
class ApplicationShell;
class BackgroundItemsModel;
class CleanupViewModel;
class ClipboardPanelController;
class ClipboardStore;
class CodecLoader;
class ColorPickerController;
class DeferredStarts;
class DesktopHistory;
class DockClickController;
class DropZoneController;
class ExtractController;
class HotKeyManager;
class IdleQuitController;
class KeepAwakeController;
class LoginItemManager;
class MemoryReliefController;
class MenuBarNavigation;
class MenuBarPreferences;
class MenuBarStatsViewModel;
class NotificationManager;
class Permissions;
class QuickConvertController;
class SettingsViewModel;
class StageManager;
class StatusBarController;
class SwitcherController;
class SwitcherState;
class SystemViewModel;
class ThumbnailCache;
class WindowFocusHistory;
class WindowPresenter;
struct MenuBarPanelModels;
struct SettingsDependencies;
struct WindowEnvironment;

namespace FeatureStartup {
class Features;
}

// The program's long-lived objects, and the one place where each is made and handed what it needs.
// Each is made on first use (from any thread), in the order the program first asks for it, and is
// never destroyed: workers and queued work may still reach it while the process exits. The
// composition itself is made once by `main` over the Linux host (a test makes one over the simulated
// host) and lives as long. It is written by
// area: the database and the shell in AppComposition.cpp, then AppCompositionMenuBar.cpp,
// AppCompositionFeatures.cpp, AppCompositionWindows.cpp, AppCompositionCleanup.cpp and
// AppCompositionPages.cpp.
//
// The order of a start:
//   1. `main` makes the composition, has the pool open the database (`database`), and asks for the
//      delegate (`delegate`, which makes the launch's environment).
//   2. The launch finishing asks for the database again (waiting for the pool's opening), then
//      `features`: FeatureStartup makes and starts, in its order, `statusBar` (with the menu bar's
//      preferences and readings, `permissions`, `stageManager`, `keepAwake` and `dropZone`),
//      `activationHistory`, `dockClick`, `focusHistory`, `switcher`, `clipboardStore`, `keepAwake`,
//      `colorPicker`, `alwaysOnTop`, `appRemovalWatcher`, `dropZone`, `quickConvert` and
//      `memoryRelief` with `idleQuit`.
//   3. Then `navigation` and `notificationManager` (their routes), `scheduler`, `updater`,
//      `loginItemManager`, and `windowPresenter`, whose main window makes each page (`makePage`)
//      when the sidebar first shows it; the status item makes the menu bar's panel when it opens.
//
// Who asks for whom while being made, each row asking only for rows above it (no cycle):
//   - none: the database, `navigation`, `notificationManager`, `updater`, `delegate`,
//     `shellCommands`, `menuBarCommands`, `applicationShell`, `deferredStarts`, `permissions`,
//     `stageManager`, `loginItemManager`, `menuBarPreferences`, `menuBarStats`, `systemViewModel`,
//     `activationHistory`, `switcherState`, `thumbnailCache`, `focusHistory`, `desktopHistory`,
//     `codecs`, `cleanupViewModel`, `backgroundItems`, `features`;
//   - `settingsViewModel` (the database, whose stored settings it reads as it is made) and
//     `colorPicker` (the database), `windowPresenter` (`applicationShell`, `navigation`),
//     `menuBarNavigation`, `alwaysOnTop` (`permissions`, `stageManager`);
//   - over `settingsViewModel`: `keepAwake`, `dropZone`, `clipboardStore`, `memoryRelief`,
//     `idleQuit`, `dockClick`, `switcher`, `extractController`, `quickConvert`,
//     `appRemovalWatcher`, `scheduler` (with `notificationManager`);
//   - `clipboardPanel` (`clipboardStore`), `statusBar` (see above);
//   - the pages and the menu bar's panel, made after the start, may ask for any object.
// What an object needs only later (the notifications' way to the main window, the drop zone's to the
// extraction queue, the focus history of pinned windows) it reaches through a function it is handed,
// called after the making. A debug build ends the program, naming the objects, when an accessor asks
// for an object that is being made on its own thread (MadeOnce).
class AppComposition {
public:
    explicit AppComposition(host::Host& host);
    AppComposition(const AppComposition&) = delete;
    AppComposition& operator=(const AppComposition&) = delete;

    host::Host& host() const { return host_; }

    // The application database at its production path, opened (brought up to date, the earlier
    // program's settings imported with it) on first use.
    const AppDatabase::Opened& database();
    // The opened database's queue; none when the database did not open.
    std::shared_ptr<DatabaseQueue> databaseQueue();

    // The application's delegate: the launch sequence, the files handed over, the menu commands.
    AppDelegate& delegate();

    // The shell: settings, navigation, notifications, updates, and the application's commands.
    SettingsViewModel& settingsViewModel();
    AppNavigationState& navigation();
    NotificationManager& notificationManager();
    AppUpdater& updater();
    AppShellCommands& shellCommands();
    ApplicationShell& applicationShell();
    WindowPresenter& windowPresenter();
    DeferredStarts& deferredStarts();
    // None when the database did not open.
    AppScheduler* scheduler();
    Permissions& permissions();
    StageManager& stageManager();
    LoginItemManager& loginItemManager();
    // The shortcuts' manager, once the status item has registered them; none before.
    HotKeyManager* hotKeys();

    // The menu bar.
    MenuBarPreferences& menuBarPreferences();
    MenuBarNavigation& menuBarNavigation();
    MenuBarStatsViewModel& menuBarStats();
    // What the status item's menu, its panel and the global shortcuts ask of the application.
    AppMenuBarCommands& menuBarCommands();
    StatusBarController& statusBar();

    // The features.
    SystemViewModel& systemViewModel();
    MemoryReliefController& memoryRelief();
    IdleQuitController& idleQuit();
    ClipboardStore& clipboardStore();
    ClipboardPanelController& clipboardPanel();
    ColorPickerController& colorPicker();
    KeepAwakeController& keepAwake();
    DropZoneController& dropZone();
    AlwaysOnTopController& alwaysOnTop();
    AppActivationHistory& activationHistory();
    DockClickController& dockClick();
    SwitcherState& switcherState();
    ThumbnailCache& thumbnailCache();
    WindowFocusHistory& focusHistory();
    DesktopHistory& desktopHistory();
    SwitcherController& switcher();
    ExtractController& extractController();
    // Whether the extraction window is open; asks without making the queue.
    bool isExtractionWindowVisible();
    QuickConvertController& quickConvert();
    // The codec module, loaded when a file is first converted.
    CodecLoader& codecs();
    CleanupViewModel& cleanupViewModel();
    BackgroundItemsModel& backgroundItems();
    AppRemovalWatcher& appRemovalWatcher();

    // The starts of the features, in the order FeatureStartup runs them.
    FeatureStartup::Features& features();
    // Hands `work` to the launch's deferred starts: run once the first window is up.
    void deferUntilWindowShown(std::function<void()> work);

    // A page of the main window, made when the sidebar first shows it; none for a page not built.
    QWidget* makePage(SidebarSection section);
    // The menu bar's panel, made when the status item first opens it; `closePanel` closes it.
    QWidget* makeMenuBarPanel(std::function<void()> closePanel);
    // Starts the watchdog of the desktop's shortcuts unless it runs (HotKeyWatchdog).
    void ensureHotKeyWatchdog();

private:
    // The main window shows `section`, made and raised when needed.
    std::function<void()> showingTab(SidebarSection section);
    SettingsDependencies settingsDependencies();
    MenuBarPanelModels menuBarPanelModels();
    // What the window tools all stand on.
    WindowEnvironment windowEnvironment();

    host::Host& host_;
    MadeOnce<const AppDatabase::Opened> database_;
    MadeOnce<ApplicationEnvironment> environment_;
    MadeOnce<AppDelegate> delegate_;
    MadeOnce<SettingsViewModel> settingsViewModel_;
    MadeOnce<AppNavigationState> navigation_;
    MadeOnce<NotificationManager> notificationManager_;
    MadeOnce<AppUpdater> updater_;
    MadeOnce<AppShellCommands> shellCommands_;
    MadeOnce<ApplicationShell> applicationShell_;
    MadeOnce<WindowPresenter> windowPresenter_;
    MadeOnce<DeferredStarts> deferredStarts_;
    MadeOnce<std::shared_ptr<AppScheduler>> scheduler_;
    MadeOnce<Permissions> permissions_;
    MadeOnce<StageManager> stageManager_;
    MadeOnce<LoginItemManager> loginItemManager_;
    MadeOnce<MenuBarPreferences> menuBarPreferences_;
    MadeOnce<MenuBarNavigation> menuBarNavigation_;
    MadeOnce<MenuBarStatsViewModel> menuBarStats_;
    MadeOnce<AppMenuBarCommands> menuBarCommands_;
    MadeOnce<StatusBarController> statusBar_;
    MadeOnce<SystemViewModel> systemViewModel_;
    MadeOnce<MemoryReliefController> memoryRelief_;
    MadeOnce<IdleQuitController> idleQuit_;
    MadeOnce<ClipboardStore> clipboardStore_;
    MadeOnce<ClipboardPanelController> clipboardPanel_;
    MadeOnce<ColorPickerController> colorPicker_;
    MadeOnce<KeepAwakeController> keepAwake_;
    MadeOnce<DropZoneController> dropZone_;
    MadeOnce<AlwaysOnTopController> alwaysOnTop_;
    MadeOnce<AppActivationHistory> activationHistory_;
    MadeOnce<DockClickController> dockClick_;
    MadeOnce<SwitcherState> switcherState_;
    MadeOnce<ThumbnailCache> thumbnailCache_;
    MadeOnce<WindowFocusHistory> focusHistory_;
    MadeOnce<DesktopHistory> desktopHistory_;
    MadeOnce<SwitcherController> switcher_;
    MadeOnce<ExtractController> extractController_;
    MadeOnce<QuickConvertController> quickConvert_;
    MadeOnce<CodecLoader> codecs_;
    MadeOnce<CleanupViewModel> cleanupViewModel_;
    MadeOnce<BackgroundItemsModel> backgroundItems_;
    MadeOnce<AppRemovalWatcher> appRemovalWatcher_;
    MadeOnce<FeatureStartup::Features> features_;
};

} // namespace corvella
