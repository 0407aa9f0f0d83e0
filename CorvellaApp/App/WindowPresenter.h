#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace corvella {

namespace host {
class Lane;
}

class AppNavigationState;
class ApplicationShell;
class HideInsteadOfCloseDelegate;

// Shows and hides the main window. The presenter owns the main window and makes it whenever
// none exists, so showing it always shows a window. Main thread only.
class WindowPresenter {
public:
    static constexpr const char* mainWindowIdentifier = "main";

    // Makes a new main window (not shown yet).
    using WindowFactory = std::function<QWidget*()>;

    // The application's icon is drawn on `pool` beside the making of the window.
    WindowPresenter(ApplicationShell& shell, AppNavigationState& navigation, host::Lane& pool,
                    WindowFactory makeMainWindow);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Regular application, unhidden, the main window made when missing, shown, raised and
    // active.
    void showMainWindow();
    // Puts the main window out of sight and makes the application an accessory one, without
    // hiding the application (other windows stay).
    void hideMainWindow();
    // The main window on its settings page.
    void showSettings();

    // The main window, or none before it was first made.
    QWidget* mainWindow() const { return window_; }

private:
    ApplicationShell& shell_;
    AppNavigationState& navigation_;
    host::Lane& pool_;
    WindowFactory makeMainWindow_;
    std::unique_ptr<HideInsteadOfCloseDelegate> delegate_;
    QPointer<QWidget> window_;
};

} // namespace corvella
