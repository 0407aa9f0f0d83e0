#pragma once

#include "CorvellaApp/Shell/SidebarSection.h"
#include "CorvellaCore/Data/AppDatabase.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QWidget;

namespace corvella {

namespace host {
class AppBundles;
struct Host;
} // namespace host

class AlwaysOnTopController;
class AppActivationHistory;
class AppDelegate;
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

namespace FeatureStartup {
class Features;
}

// The program's long-lived objects, and the one place where each is made and handed what it needs.
// Each is made on first use (from any thread), in the order the program first asks for it, and is
// never destroyed: workers and queued work may still reach it while the process exits. The
// composition itself is made once by `main` over the Linux host and lives as long.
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

private:
    // One object, made once on first use and never destroyed.
    template <class T> class Made {
    public:
        template <class Make> T& get(Make&& make) {
            std::call_once(once_, [&] { object_.store(make(), std::memory_order_release); });
            return *object_.load(std::memory_order_relaxed);
        }
        // The object when it has been made, without making it.
        T* ifMade() const { return object_.load(std::memory_order_acquire); }

    private:
        std::once_flag once_;
        std::atomic<T*> object_ = nullptr;
    };

    // The main window shows `section`, made and raised when needed.
    std::function<void()> showingTab(SidebarSection section);
    SettingsDependencies settingsDependencies();
    // The application bundles of the user's and the system's application folders, which the
    // cleanup page, the background items and the removal watcher index alike.
    host::AppBundles& appBundles();
    MenuBarPanelModels menuBarPanelModels();
    QWidget* makeMenuBarPanel(std::function<void()> closePanel);

    host::Host& host_;
    Made<const AppDatabase::Opened> database_;
    Made<ApplicationEnvironment> environment_;
    Made<AppDelegate> delegate_;
    Made<SettingsViewModel> settingsViewModel_;
    Made<AppNavigationState> navigation_;
    Made<NotificationManager> notificationManager_;
    Made<AppUpdater> updater_;
    Made<AppShellCommands> shellCommands_;
    Made<ApplicationShell> applicationShell_;
    Made<WindowPresenter> windowPresenter_;
    Made<DeferredStarts> deferredStarts_;
    Made<std::shared_ptr<AppScheduler>> scheduler_;
    Made<Permissions> permissions_;
    Made<StageManager> stageManager_;
    Made<LoginItemManager> loginItemManager_;
    Made<MenuBarPreferences> menuBarPreferences_;
    Made<MenuBarNavigation> menuBarNavigation_;
    Made<MenuBarStatsViewModel> menuBarStats_;
    Made<StatusBarController> statusBar_;
    Made<SystemViewModel> systemViewModel_;
    Made<MemoryReliefController> memoryRelief_;
    Made<IdleQuitController> idleQuit_;
    Made<ClipboardStore> clipboardStore_;
    Made<ClipboardPanelController> clipboardPanel_;
    Made<ColorPickerController> colorPicker_;
    Made<KeepAwakeController> keepAwake_;
    Made<DropZoneController> dropZone_;
    Made<AlwaysOnTopController> alwaysOnTop_;
    Made<AppActivationHistory> activationHistory_;
    Made<DockClickController> dockClick_;
    Made<SwitcherState> switcherState_;
    Made<ThumbnailCache> thumbnailCache_;
    Made<WindowFocusHistory> focusHistory_;
    Made<DesktopHistory> desktopHistory_;
    Made<SwitcherController> switcher_;
    Made<ExtractController> extractController_;
    Made<QuickConvertController> quickConvert_;
    Made<CodecLoader> codecs_;
    Made<CleanupViewModel> cleanupViewModel_;
    Made<BackgroundItemsModel> backgroundItems_;
    Made<AppRemovalWatcher> appRemovalWatcher_;
    Made<host::AppBundles> appBundles_;
    Made<FeatureStartup::Features> features_;
};

} // namespace corvella
