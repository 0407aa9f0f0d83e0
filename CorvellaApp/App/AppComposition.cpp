// The composition's database and shell: the application's delegate, settings, navigation,
// notifications, updates, windows and commands, and the scheduler. The menu bar, the features, the
// window services, the cleanup and the main window's pages are composed in the files beside this one
// (AppComposition<Area>.cpp); the order of making is told in AppComposition.h.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppDatabaseOpener.h"
#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/App/ApplicationEnvironment.h"
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/DeferredStarts.h"
#include "CorvellaApp/App/MainWindow.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/Cleanup/Junk/ScheduledCleanupRunner.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/LocalizedAlertText.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/SettingsSnapshot.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shell/ShowMainWindowTab.h"
#include "CorvellaApp/Shortcuts/HotKeyWatchdog.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaApp/System/SystemStatsService.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Host.h"

#include <QGuiApplication>

#include <memory>
#include <utility>

namespace corvella {

namespace {

// Calls `refresh` whenever the application becomes the active one, while `context` lives.
void refreshWhenActive(QObject* context, std::function<void()> refresh) {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QObject::connect(application, &QGuiApplication::applicationStateChanged, context,
                         [refresh = std::move(refresh)](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive)
                                 refresh();
                         });
}

} // namespace

AppComposition::AppComposition(host::Host& host) : host_(host) {}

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
                .settings = std::make_shared<SettingsSnapshot>(settingsViewModel()),
                .notifier =
                    AppScheduler::mainThreadNotifier(host_.mainQueue, host_.log, &notificationManager()),
                // The scheduler's own sampler, separate from those of the other views of the machine.
                .statsProvider = std::make_shared<SystemStatsService>(host_.systemReadings, host_.clock),
                .cleanupRunner =
                    ScheduledCleanupRunner::makeDefault(host_.paths, host_.fileTree, host_.executor),
                .alertText = std::make_shared<LocalizedAlertText>(),
                // Several threads, so a wake tick meets a loop tick in flight and is dropped instead
                // of waiting behind it.
                .pool = host_.executor.pool(),
                .loopLane = host_.executor.serialLane("corvella-ticks"),
                .clock = host_.clock,
                .log = host_.log,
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
        auto* permissions = new Permissions({.accessibility = host_.accessibility,
                                             .screenCapture = host_.screenCapture,
                                             .systemSettings = host_.systemSettings,
                                             .mainQueue = host_.mainQueue});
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

void AppComposition::ensureHotKeyWatchdog() {
    HotKeyWatchdog::ensureRunning({.paths = host_.paths,
                                   .processes = host_.processes,
                                   .childProcesses = host_.childProcesses,
                                   .log = host_.log});
}

std::function<void()> AppComposition::showingTab(SidebarSection section) {
    return [this, section] {
        showMainWindowTab(
            section, [this] { shellCommands().showMainWindow(); }, navigation());
    };
}

} // namespace corvella
