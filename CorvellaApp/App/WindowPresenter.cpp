#include "CorvellaApp/App/WindowPresenter.h"

#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/HideInsteadOfCloseDelegate.h"
#include "CorvellaApp/App/LaunchTimes.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Widgets/ProgramIcon.h"
#include "Host/Executor.h"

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
std::shared_ptr<DrawnWindowIcon> drawWindowIconAside(host::Lane& pool) {
    const QIcon applicationIcon = QApplication::windowIcon();
    if (applicationIcon.isNull() || !applicationIcon.name().isEmpty() || !applicationIcon.availableSizes().isEmpty())
        return nullptr;
    auto drawn = std::make_shared<DrawnWindowIcon>();
    pool.post([drawn](std::stop_token) {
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

} // namespace

WindowPresenter::WindowPresenter(ApplicationShell& shell, AppNavigationState& navigation, host::Lane& pool,
                                 WindowFactory makeMainWindow)
    : shell_(shell), navigation_(navigation), pool_(pool), makeMainWindow_(std::move(makeMainWindow)),
      delegate_(std::make_unique<HideInsteadOfCloseDelegate>(shell)) {}

WindowPresenter::~WindowPresenter() {
    delete window_.data();
}

void WindowPresenter::showMainWindow() {
    shell_.setActivationPolicy(ApplicationShell::ActivationPolicy::regular);
    shell_.unhide();
    if (!window_ && makeMainWindow_) {
        LaunchTimes::mark("making the main window");
        const std::shared_ptr<DrawnWindowIcon> icon = drawWindowIconAside(pool_);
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
