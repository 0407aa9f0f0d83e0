// The composition's menu bar: its preferences, navigation and readings, the status item's
// controller and the panel it opens.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopController.h"
#include "CorvellaApp/AlwaysOnTop/AlwaysOnTopSection.h"
#include "CorvellaApp/App/AppMenuBarCommands.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZoneSection.h"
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
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "CorvellaApp/System/SystemStatsService.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "Host/Host.h"

#include <memory>
#include <utility>

namespace corvella {

namespace {

// Quits (or force quits) a listed application of the panel's overview and system tabs.
AppList::QuitApp quittingThrough(host::ProcessSignals& processSignals) {
    // The callback holds a reference to the process signals, not a copy, so the signals must
    // outlive every tab that keeps it. With force true a pid such as 812 goes to forceTerminate,
    // otherwise to terminate; nothing here checks that the pid still belongs to the listed
    // application.
    return [&processSignals](std::int32_t pid, bool force) {
        // The answer is not read: the list shows the outcome at its next refresh.
        if (force)
            (void)processSignals.forceTerminate(pid);
        else
            (void)processSignals.terminate(pid);
    };
}

} // namespace

// The panel, the status bar controller, the navigation and the settings page all take their
// preferences from this accessor, so a change made in one is made on the object the others hold.
MenuBarPreferences& AppComposition::menuBarPreferences() {
    return menuBarPreferences_.get([this] { return new MenuBarPreferences(host_.userDefaults); });
}

MenuBarNavigation& AppComposition::menuBarNavigation() {
    // The factory asks for the preferences first, because the starting tab is worked out from
    // them. That happens once, when the navigation is made: a later change of the preference does
    // not move the selected tab through this code.
    return menuBarNavigation_.get(
        [this] { return new MenuBarNavigation(MenuBarNavigation::initialTab(menuBarPreferences())); });
}

MenuBarStatsViewModel& AppComposition::menuBarStats() {
    // The provider is a SystemStatsService made for this model alone, apart from the
    // SystemViewModel behind the panel's tabs. Starting or stopping the sampling for the panel
    // therefore does not touch the menu bar's own readings.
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
    // Filling this bundle calls each accessor in the order written, so asking for it also brings
    // up the Dock click controller and the switcher if they do not exist yet. Those two are passed
    // as pointers to the composition's own objects; the bundle does not own them.
    return {
        .preferences = menuBarPreferences(),
        .navigation = menuBarNavigation(),
        .settings = settingsViewModel(),
        .permissions = permissions(),
        .stageManager = stageManager(),
        .clipboard = clipboardStore(),
        .keepAwake = keepAwake(),
        .dockClick = &dockClick(),
        .switcher = &switcher(),
    };
}

// Builds the panel's root widget from the shared models, the shell's commands and a function that
// makes one tab at a time. The closePanel given here goes only to the panel's actions; a tab that
// has to close the panel gets its own function from the view, through makeTab's second argument.
// The status bar controller reaches this method through makeRootView.
QWidget* AppComposition::makeMenuBarPanel(std::function<void()> closePanel) {
    // The lambda is kept by the panel view and captures the composition, which must outlive that
    // view. The tabs are made without a parent, so the caller has to take them over.
    auto makeTab = [this](MenuBarTab tab, std::function<void()> close) -> QWidget* {
        switch (tab) {
        case MenuBarTab::overview:
            // The overview and system tabs share one SystemViewModel, the same one that the
            // sampling callbacks in statusBar() start and stop. Giving either tab a model of its
            // own would leave it without those readings.
            return new OverviewTab(systemViewModel(), quittingThrough(host_.processSignals));
        case MenuBarTab::system:
            return new SystemTab(systemViewModel(), quittingThrough(host_.processSignals),
                                 showingTab(SidebarSection::system));
        case MenuBarTab::tools:
            // The copy format is a function, not a value, so a format changed in the settings is
            // seen at the next call. The two sections are functions as well: the pin and drop zone
            // widgets are made, with the parent the tab names, only when the tab calls for them.
            return new ToolsTab(
                ToolsTab::Dependencies{
                    .keepAwake = keepAwake(),
                    .colorPicker = colorPicker(),
                    .copyFormat = [this] { return settingsViewModel().settings().colorPickerFormat; },
                    .workspace = host_.workspace,
                    .mainQueue = host_.mainQueue,
                    .clock = host_.clock,
                    .makePinSection = [this](const ToolsTab::ClosePanel&, QWidget* parent) -> QWidget* {
                        // This section has no use for the close function, so the parameter stays
                        // unnamed. Its hot key manager comes from the status bar controller, as
                        // does the action that pins the window in front; the latter asks for the
                        // controller only when it is run.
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
                        // The closePanel here is the lambda's own parameter, handed over by the
                        // tools tab; it hides the argument of makeMenuBarPanel that has the same
                        // name.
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
        // No widget is made for the clipboard here: the case leaves the switch and the view
        // receives null. Naming the case instead of adding a default lets the compiler warn when a
        // new tab has no branch.
        case MenuBarTab::clipboard:
            break;
        }
        return nullptr;
    };
    // Both functions are moved into the view and its actions, so neither may be used after this
    // statement.
    return new MenuBarPanelView(menuBarPanelModels(),
                                MenuBarPanelActions::forApplication(shellCommands(), std::move(closePanel)),
                                std::move(makeTab));
}

HotKeyManager* AppComposition::hotKeys() {
    // The manager belongs to the status bar controller, so asking for it makes the controller when
    // there is none. Code that runs while the controller is being made must not come through here,
    // since there is no finished controller to ask.
    return statusBar().hotKeys();
}

AppMenuBarCommands& AppComposition::menuBarCommands() {
    // The commands are given the composition itself rather than single services, so making them
    // does not by itself bring up what they may later call on.
    return menuBarCommands_.get([this] { return new AppMenuBarCommands(*this); });
}

StatusBarController& AppComposition::statusBar() {
    // Two kinds of dependency are mixed here. The preferences, permissions, Stage Manager,
    // keep-awake controller and readings are made at once, as the bundle is filled. What stands in
    // a lambda waits until it is called, and that matters for the panel: its tools tab calls
    // hotKeys(), which comes back to statusBar() and needs the controller to be finished.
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
                    // Each call makes a new item and hands its ownership to the caller. Its icon
                    // folder lies under the caches directory, as in
                    // <caches>/corvella/status-icons.
                    return std::make_unique<TrayStatusItem>(
                        TrayStatusItem::Dependencies{.mainQueue = host_.mainQueue,
                                                     .systemTray = host_.systemTray,
                                                     .log = host_.log,
                                                     .fileOperations = host_.fileOperations},
                        host_.paths.cachesDirectory() / "corvella" / "status-icons");
                },
            .desktopPalette = [] { return ThemePreference::desktopPalette(); },
        };
        // The system model is named only inside the lambdas, so making the controller does not
        // make the model. Start and stop act on the instance that the panel's tabs show.
        StatusBarController::PanelParts panelParts{
            .makeRootView =
                [this](std::function<void()> closePanel) { return makeMenuBarPanel(std::move(closePanel)); },
            .visibleArea = nullptr,
            .startSystemSampling = [this] { systemViewModel().start(); },
            .stopSystemSampling = [this] { systemViewModel().stop(); },
        };
        // The controller must exist before the connection below, where it is the context object:
        // Qt drops the connection when either end is destroyed. Asking for the drop zone there
        // also makes it, if nothing has done so before.
        auto* controller =
            new StatusBarController(std::move(dependencies), menuBarCommands(), std::move(panelParts));
        // The menu names the drop zone's state: "Show" or "Hide".
        QObject::connect(&dropZone(), &DropZoneController::panelVisibleChanged, controller,
                         &StatusBarController::rebuildMenu);
        // Only with this return does the holder receive the controller. Until then, anything
        // called from this factory, the drop zone's making included, must not ask for statusBar()
        // or hotKeys().
        return controller;
    });
}

} // namespace corvella
