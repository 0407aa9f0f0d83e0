#pragma once

#include "CorvellaApp/App/ContentView.h"

#include <QMainWindow>

#include <functional>

namespace corvella {

class AppNavigationState;

// The main window: the content view with the application's menu.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // What the menu's items do; an absent command leaves its item out.
    struct Commands {
        std::function<void()> checkForUpdates;
        std::function<void()> showSettings;
        std::function<void()> quit;
    };

    MainWindow(AppNavigationState& navigation, Commands commands = {}, ContentView::PageFactory makePage = {},
               QWidget* parent = nullptr);

    ContentView* contentView() const { return contentView_; }

private:
    void buildMenu();

    Commands commands_;
    ContentView* contentView_ = nullptr;
};

} // namespace corvella
