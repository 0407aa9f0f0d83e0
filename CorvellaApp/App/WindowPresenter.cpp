#include "CorvellaApp/App/WindowPresenter.h"

#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/HideInsteadOfCloseDelegate.h"
#include "CorvellaApp/App/LaunchTimes.h"
#include "CorvellaApp/App/MainWindow.h"
#include "CorvellaApp/Cleanup/BackgroundItemsModel.h"
#include "CorvellaApp/Cleanup/BackgroundItemsTab.h"
#include "CorvellaApp/Cleanup/CleanupView.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/UninstallTab.h"
#include "CorvellaApp/Clipboard/ClipboardSettingsView.h"
#include "CorvellaApp/Clipboard/ClipboardStore.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Dock/DockClickController.h"
#include "CorvellaApp/Dock/DockWindowsView.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Settings/SettingsView.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/Switcher/SwitcherController.h"
#include "CorvellaApp/System/IdleQuitController.h"
#include "CorvellaApp/System/SystemView.h"
#include "CorvellaApp/System/SystemViewModel.h"
#include "CorvellaApp/Tools/ToolsView.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "Host/Host.h"

#include <QApplication>

#include <mutex>

namespace corvella {

namespace {

// The main window's icon, drawn beside the making of the window.
struct DrawnWindowIcon {
    std::mutex mutex;
    std::vector<QImage> pictures;
};

// Starts drawing the application's icon off the main thread when it is the built-in copy, which the
// window would otherwise draw at each of its sizes as it is made. A themed icon (it has a name) is
// left to the theme.
std::shared_ptr<DrawnWindowIcon> drawWindowIconAside() {
    const QIcon applicationIcon = QApplication::windowIcon();
    if (applicationIcon.isNull() || !applicationIcon.name().isEmpty() || !applicationIcon.availableSizes().isEmpty())
        return nullptr;
    auto drawn = std::make_shared<DrawnWindowIcon>();
    host::current().executor.pool().post([drawn](std::stop_token) {
        std::vector<QImage> pictures =
            drawBuiltInProgramIcon(std::vector<int>(windowIconSides.begin(), windowIconSides.end()));
        const std::lock_guard lock(drawn->mutex);
        drawn->pictures = std::move(pictures);
    });
    return drawn;
}

// Makes the pictures drawn so far the application's icon, which the window takes when it is
// created: the same pictures, ready. The window keeps no icon of its own, so one the application
// takes later (the icon theme's) reaches it too. When they are not ready yet, the window draws
// the application's icon itself.
void takeDrawnWindowIcon(const std::shared_ptr<DrawnWindowIcon>& drawn) {
    if (!drawn)
        return;
    const std::lock_guard lock(drawn->mutex);
    if (drawn->pictures.size() == windowIconSides.size())
        QApplication::setWindowIcon(iconOfPictures(drawn->pictures));
}

// The pages built so far; the others show the empty page.
QWidget* makePage(SidebarSection section) {
    switch (section) {
    case SidebarSection::dockWindows: {
        auto* page = new DockWindowsView(SettingsViewModel::shared(), Permissions::shared(),
                                         StageManager::shared(), host::current().workspace,
                                         &DockClickController::shared());
        SwitcherController& switcher = SwitcherController::shared();
        page->setSwitcherShortcutHeld(switcher.shortcutHeldElsewhere());
        QObject::connect(&switcher, &SwitcherController::shortcutHeldElsewhereChanged, page,
                         &DockWindowsView::setSwitcherShortcutHeld);
        return page;
    }
    case SidebarSection::clipboard:
        return new ClipboardSettingsView(ClipboardStore::shared(), HotKeyManager::current(),
                                         host::current().mainQueue);
    case SidebarSection::tools: {
        auto* tools = new ToolsView({SettingsViewModel::shared(), ColorPickerController::shared(),
                                     Permissions::shared(), HotKeyManager::current(), host::current().mainQueue,
                                     host::current().workspace, ExtractSection::systemDefaults(host::current())});
        tools->setIdleQuitAvailable(IdleQuitController::shared().isAvailable());
        return tools;
    }
    case SidebarSection::system:
        return new SystemView({SystemViewModel::shared(), host::current().clock, host::current().mainQueue,
                               host::current().processSignals, host::current().processTable,
                               host::current().processes.ownProcessId(),
                               AppDatabase::opened().ok() ? AppDatabase::opened().database->dbQueue() : nullptr});
    case SidebarSection::cleanup:
        return new CleanupView(CleanupViewModel::shared(), host::current().paths.homeDirectory().string(),
                               [](CleanupView::Tab tab, CleanupViewModel& model, QWidget* parent) -> QWidget* {
                                   if (tab == CleanupView::Tab::backgroundItems)
                                       return new BackgroundItemsTab({BackgroundItemsModel::shared(),
                                                                      host::current().loginItems,
                                                                      host::current().workspace,
                                                                      host::current().pasteboard},
                                                                     parent);
                                   if (tab == CleanupView::Tab::uninstall)
                                       return new UninstallTab(
                                           {model.uninstall(), &SettingsViewModel::shared(),
                                            host::current().paths.homeDirectory().string(),
                                            [](const std::string& path) {
                                                (void)host::current().workspace.revealInFileManager(path);
                                            },
                                            &host::current().workspace, &host::current().mainQueue},
                                           parent);
                                   return nullptr;
                               });
    case SidebarSection::settings:
        return new SettingsView(SettingsDependencies::shared());
    default:
        return nullptr;
    }
}

} // namespace

WindowPresenter::WindowPresenter(ApplicationShell& shell, AppNavigationState& navigation,
                                 WindowFactory makeMainWindow)
    : shell_(shell), navigation_(navigation), makeMainWindow_(std::move(makeMainWindow)),
      delegate_(std::make_unique<HideInsteadOfCloseDelegate>(shell)) {}

WindowPresenter::~WindowPresenter() {
    delete window_.data();
}

WindowPresenter& WindowPresenter::shared() {
    static WindowPresenter* const instance =
        new WindowPresenter(ApplicationShell::shared(), AppNavigationState::shared(), [] {
            return new MainWindow(AppNavigationState::shared(), AppDelegate::menuCommands(), &makePage);
        });
    return *instance;
}

void WindowPresenter::showMainWindow() {
    shell_.setActivationPolicy(ApplicationShell::ActivationPolicy::regular);
    shell_.unhide();
    if (!window_ && makeMainWindow_) {
        LaunchTimes::mark("making the main window");
        const std::shared_ptr<DrawnWindowIcon> icon = drawWindowIconAside();
        window_ = makeMainWindow_();
        window_->setObjectName(QString::fromLatin1(mainWindowIdentifier));
        delegate_->attach(window_);
        takeDrawnWindowIcon(icon);
        LaunchTimes::mark("main window made");
    }
    if (!window_)
        return;
    window_->show();
    window_->raise();
    window_->activateWindow();
}

void WindowPresenter::hideMainWindow() {
    if (window_)
        window_->hide();
    shell_.setActivationPolicy(ApplicationShell::ActivationPolicy::accessory);
}

void WindowPresenter::showSettings() {
    showMainWindow();
    navigation_.setSidebarSelection(SidebarSection::settings);
}

} // namespace corvella
