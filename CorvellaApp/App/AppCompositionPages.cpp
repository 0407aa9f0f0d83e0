// The composition's pages of the main window, each made when the sidebar first shows it.
#include "CorvellaApp/App/AppComposition.h"

#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/Cleanup/BackgroundItems/BackgroundItemsTab.h"
#include "CorvellaApp/Cleanup/CleanupView.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallTab.h"
#include "CorvellaApp/Clipboard/ClipboardSettingsView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/Dock/DockWindowsView.h"
#include "CorvellaApp/Extract/ExtractSection.h"
#include "CorvellaApp/MenuBar/StatusBarController.h"
#include "CorvellaApp/Settings/SettingsDependencies.h"
#include "CorvellaApp/Settings/SettingsView.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/System/IdleQuitController.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaApp/System/SystemView.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Tools/ToolsView.h"
#include "Host/Host.h"

#include <string>

namespace corvella {

// Gathers what the settings page needs, partly as live objects and partly as values read now. The
// hot key manager and the status bar pointer lead to the same controller, so building this bundle
// brings up the menu bar's controller too. The cleanup model is reached only through
// cleanupLocations, so filling the bundle does not by itself make that model or list its targets.
SettingsDependencies AppComposition::settingsDependencies() {
    // The home directory, the system locale and the place of the status area are read once, here;
    // a page already open does not learn of a later change through them. The theme and language
    // functions do their work at each call.
    return {
        .viewModel = settingsViewModel(),
        .menuBar = menuBarPreferences(),
        .permissions = permissions(),
        .userDefaults = host_.userDefaults,
        .loginItems = host_.loginItems,
        .loginItemManager = loginItemManager(),
        .updater = updater(),
        .hotKeys = hotKeys(),
        .mainQueue = host_.mainQueue,
        .clock = host_.clock,
        .homeDirectory = QString::fromStdString(host_.paths.homeDirectory().string()),
        .cleanupLocations = [this] { return cleanupViewModel().services().cleaner->targets(); },
        .systemLocale = QLocale::system(),
        .applyTheme = [this] { ThemePreference::apply(host_.userDefaults, host_.appearance); },
        .applyLanguage = [] { AppLocale::installTranslator(); },
        .statusBar = &statusBar(),
        .readings = &host_.systemReadings,
        .statusAreaPlace = host_.systemTray.statusAreaPlace(),
    };
}

// Makes a new page at each call, without a parent, so the caller must take it over and keep it if
// it is to be shown again. The models behind the pages come from the composition's accessors and
// are shared with the menu bar's panel; discarding a page does not discard them.
QWidget* AppComposition::makePage(SidebarSection section) {
    // The default branch answers null for a section with no page of its own. It also keeps the
    // compiler quiet about a new section, which needs its case added here by hand.
    switch (section) {
    case SidebarSection::dockWindows: {
        auto* page = new DockWindowsView(settingsViewModel(), permissions(), stageManager(), host_.workspace,
                                         &dockClick());
        SwitcherController& switcherController = switcher();
        // The present state is copied first because the signal tells only of later changes. If the
        // shortcut is already held when the page is made, the connection alone would leave the
        // page unaware of it until the next change.
        page->setSwitcherShortcutHeld(switcherController.shortcutHeldElsewhere());
        // The page is the receiver, so the connection ends with it even though the switcher lives
        // on.
        QObject::connect(&switcherController, &SwitcherController::shortcutHeldElsewhereChanged, page,
                         &DockWindowsView::setSwitcherShortcutHeld);
        return page;
    }
    case SidebarSection::clipboard:
        // The page shows the history: its key is read now, if no copy has asked for it yet.
        clipboardStore().openIfWaiting();
        // This page comes after the store has been asked to open; keep that order, so that the
        // view is built over a store that has had its chance to read the key. The hot key manager
        // brings the status bar controller with it.
        return new ClipboardSettingsView(clipboardStore(), hotKeys(), host_.mainQueue, nullptr,
                                         &permissions());
    case SidebarSection::tools: {
        auto* tools = new ToolsView(
            {.viewModel = settingsViewModel(),
             .colorPicker = colorPicker(),
             .permissions = permissions(),
             .hotKeys = hotKeys(),
             .mainQueue = host_.mainQueue,
             .workspace = host_.workspace,
             .extractDefaults = ExtractSection::systemDefaults(ServiceBundles::extract(host_))});
        // These three answers are read once, while the page is made, and no signal is connected
        // for them. If one could change while the program runs, the page would keep the old
        // answer.
        tools->setIdleQuitAvailable(idleQuit().isAvailable());
        tools->setDropZoneSeesDrags(host_.dragMonitor.isAvailable());
        tools->setWindowManagerKeepsPinsAbove(host_.windowServer.keepsWindowsAbove());
        return tools;
    }
    case SidebarSection::system:
        // The model is the one behind the panel's overview and system tabs, so the page and the
        // panel show the same readings. The program's own pid cannot change while it runs, so a
        // plain value is enough.
        return new SystemView({.model = systemViewModel(),
                               .clock = host_.clock,
                               .mainQueue = host_.mainQueue,
                               .processSignals = host_.processSignals,
                               .processTable = host_.processTable,
                               .ownPid = host_.processes.ownProcessId(),
                               .history = databaseQueue()});
    case SidebarSection::cleanup:
        // The view makes some of its tabs through this function, so the background items model is
        // not asked for until that tab is. The function captures the composition, which must
        // outlive the view.
        return new CleanupView(
            cleanupViewModel(), host_.paths.homeDirectory().string(),
            [this](CleanupView::Tab tab, CleanupViewModel& model, QWidget* parent) -> QWidget* {
                if (tab == CleanupView::Tab::backgroundItems)
                    return new BackgroundItemsTab({.model = backgroundItems(),
                                                   .loginItems = host_.loginItems,
                                                   .workspace = host_.workspace,
                                                   .pasteboard = host_.pasteboard},
                                                  parent);
                // The uninstall model is taken from the cleanup model the view passes in, not from
                // the accessor, so the tab follows whatever model its view works on. Revealing a
                // path drops the answer: a failure is not reported from here.
                if (tab == CleanupView::Tab::uninstall)
                    return new UninstallTab({.model = model.uninstall(),
                                             .settings = &settingsViewModel(),
                                             .homeDirectory = host_.paths.homeDirectory().string(),
                                             .reveal =
                                                 [this](const std::string& path) {
                                                     (void)host_.workspace.revealInFileManager(path);
                                                 },
                                             .workspace = &host_.workspace,
                                             .queue = &host_.mainQueue},
                                            parent);
                // For the other tabs this function makes nothing, and the view gets null.
                return nullptr;
            });
    case SidebarSection::settings:
        // The dependencies are gathered anew for each settings page, so the values read at that
        // moment are as fresh as the page.
        return new SettingsView(settingsDependencies());
    default:
        return nullptr;
    }
}

} // namespace corvella
