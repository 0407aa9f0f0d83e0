// The whole program made over the simulated host: every long-lived object, every page of the main
// window and the menu bar's panel, with the database at its place in the test's own folders.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/DeferredStarts.h"
#include "CorvellaApp/App/FeatureStartup.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Clipboard/ClipboardPanelController.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/QuickConvert/QuickConvertController.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/System/IdleQuitController.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaApp/System/MemoryReliefController.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/DesktopHistory.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaCodecs/CodecLoader.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace corvella {
namespace {

// The order of checks matters here: the database comes first because the scheduler is made over
// it, and the shortcuts' manager is still expected to be null near the end because nothing in this
// test starts the status item. Only making is exercised; the next test runs the launch on a
// composition of its own.
TEST(AppCompositionTest, EveryObjectAndPageIsMadeOverTheSimulatedHost) {
    host::SimulatedHost& simulated = test::simulatedHost();
    // The program never destroys its objects, and neither does the test: they stay reachable here.
    static AppComposition* const app = new AppComposition(simulated.host());

    // A database that did not open ends the test here, with the kept error as its message: the
    // path, queue and scheduler checks below all presuppose an open file.
    const AppDatabase::Opened& opened = app->database();
    ASSERT_TRUE(opened.ok()) << opened.error;
    // The file sits two levels down, as support folder, bundle folder, corvella.db: the first
    // `parent_path()` drops the file name and the second the bundle folder.
    EXPECT_EQ(opened.path.parent_path().parent_path(), simulated.paths.applicationSupportDirectory());
    EXPECT_TRUE(std::filesystem::exists(opened.path));
    EXPECT_NE(app->databaseQueue(), nullptr);
    EXPECT_NE(app->scheduler(), nullptr) << "the scheduler is made over an opened database";

    // Each accessor answers the same object every time.
    const auto once = [](const auto& accessor) {
        // Comparing addresses tests identity, not equality: an accessor that made a new object for
        // the second call would fail even if both objects held the same values.
        auto* first = &accessor();
        EXPECT_EQ(first, &accessor());
    };
    // The `-> auto&` keeps the reference. With a plain `auto` the lambda would return by value,
    // and `once` could not take the address of that temporary.
    once([&]() -> auto& { return app->delegate(); });
    once([&]() -> auto& { return app->settingsViewModel(); });
    once([&]() -> auto& { return app->navigation(); });
    once([&]() -> auto& { return app->notificationManager(); });
    once([&]() -> auto& { return app->updater(); });
    once([&]() -> auto& { return app->shellCommands(); });
    once([&]() -> auto& { return app->menuBarCommands(); });
    once([&]() -> auto& { return app->applicationShell(); });
    once([&]() -> auto& { return app->windowPresenter(); });
    once([&]() -> auto& { return app->deferredStarts(); });
    once([&]() -> auto& { return app->permissions(); });
    once([&]() -> auto& { return app->stageManager(); });
    once([&]() -> auto& { return app->loginItemManager(); });
    once([&]() -> auto& { return app->menuBarPreferences(); });
    once([&]() -> auto& { return app->menuBarNavigation(); });
    once([&]() -> auto& { return app->menuBarStats(); });
    once([&]() -> auto& { return app->statusBar(); });
    once([&]() -> auto& { return app->systemViewModel(); });
    once([&]() -> auto& { return app->memoryRelief(); });
    once([&]() -> auto& { return app->idleQuit(); });
    once([&]() -> auto& { return app->clipboardStore(); });
    once([&]() -> auto& { return app->clipboardPanel(); });
    once([&]() -> auto& { return app->colorPicker(); });
    once([&]() -> auto& { return app->keepAwake(); });
    once([&]() -> auto& { return app->dropZone(); });
    once([&]() -> auto& { return app->alwaysOnTop(); });
    once([&]() -> auto& { return app->activationHistory(); });
    once([&]() -> auto& { return app->dockClick(); });
    once([&]() -> auto& { return app->switcherState(); });
    once([&]() -> auto& { return app->thumbnailCache(); });
    once([&]() -> auto& { return app->focusHistory(); });
    once([&]() -> auto& { return app->desktopHistory(); });
    once([&]() -> auto& { return app->switcher(); });
    // Asked before this test's first call of `extractController()`, so that it sees what the
    // question alone does; the same check just after it shows that making the controller opens no
    // window either.
    EXPECT_FALSE(app->isExtractionWindowVisible()) << "asking made no extraction queue";
    once([&]() -> auto& { return app->extractController(); });
    EXPECT_FALSE(app->isExtractionWindowVisible());
    once([&]() -> auto& { return app->quickConvert(); });
    once([&]() -> auto& { return app->codecs(); });
    once([&]() -> auto& { return app->cleanupViewModel(); });
    once([&]() -> auto& { return app->backgroundItems(); });
    once([&]() -> auto& { return app->appRemovalWatcher(); });
    once([&]() -> auto& { return app->features(); });
    // The shortcuts' manager comes with the status item's start.
    EXPECT_EQ(app->hotKeys(), nullptr);

    // The test owns each page: the `unique_ptr` deletes it at the end of its pass, before the next
    // section's page is made.
    for (const SidebarSection section : allSidebarSections) {
        const std::unique_ptr<QWidget> page(app->makePage(section));
        EXPECT_NE(page, nullptr) << toString(section);
    }
    // Declared before the panel because the close callback refers to it: locals end in reverse
    // order, so a callback run during the panel's destruction would still find it.
    bool closed = false;
    const std::unique_ptr<QWidget> panel(app->makeMenuBarPanel([&closed] { closed = true; }));
    EXPECT_NE(panel, nullptr);
    EXPECT_FALSE(closed);
    // Runs what the making of the objects and pages may have left on the simulated main queue,
    // while the panel still exists and within the test that caused it.
    simulated.mainQueue.runUntilIdle();
}

// The launch as `main` runs it, over the simulated host: the features start in their order, the
// main window opens on its first page and the starts deferred until then run.
TEST(AppCompositionTest, TheLaunchRunsOverTheSimulatedHost) {
    host::SimulatedHost& simulated = test::simulatedHost();
    static AppComposition* const app = new AppComposition(simulated.host());

    // Called directly, as no event loop is running here. The launch may post work for later, so
    // the queue is run until idle before anything is checked.
    app->delegate().applicationDidFinishLaunching();
    simulated.mainQueue.runUntilIdle();

    // The same accessor answers null in the test above, where nothing was started, so a manager
    // here shows that the launch got as far as the status item.
    EXPECT_NE(app->hotKeys(), nullptr) << "the status item registered the shortcuts";
    QWidget* window = app->windowPresenter().mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // A visible window says nothing about the database, so the log is searched as well: the launch
    // must not have reported it missing.
    EXPECT_FALSE(simulated.log.contains("app", "database unavailable"));
    // The composition is never destroyed, so its window outlives the test too; hiding it keeps it
    // off the screen while later tests of the same process run.
    window->hide();
}

} // namespace
} // namespace corvella
