#pragma once

#include "CorvellaApp/App/LaunchEnvironment.h"
#include "CorvellaApp/App/MainWindow.h"
#include "Host/Subscription.h"

#include <QList>
#include <QUrl>

#include <filesystem>
#include <string>

namespace corvella {

namespace host {
class MainQueue;
class Power;
} // namespace host

// The application's delegate: the launch sequence, files handed to the program, reopening, and
// the menu commands. Main thread only.
class AppDelegate {
public:
    // Later steps of the launch run on later turns of `mainQueue`; `power` tells of wakes from sleep.
    AppDelegate(LaunchEnvironment& environment, host::MainQueue& mainQueue, host::Power& power);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch, in order: appearance; database (alert on failure, else the one-time import);
    // feature start-up; notification routes; scheduler; wake observer; updater; then hidden at
    // login, else the main window shown, or hidden when the extraction window is up.
    void applicationDidFinishLaunching();
    // Keeps the file URLs, in order, and hands them to extraction; other URLs are dropped.
    void open(const QList<QUrl>& urls);
    // Opening the program again while it runs shows the main window.
    void applicationShouldHandleReopen();
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }

    // "Settings…": the settings page on the next turn of the main queue.
    void showSettingsCommand();
    // "Check for Updates…".
    void checkForUpdatesCommand();
    // "Quit Corvella": ends the keep-awake session, then the application.
    void quitCommand();

    // The menu of the main window, routed to this delegate.
    MainWindow::Commands menuCommands();

    // The alert's texts for `error` and the database at `path`, in the interface language.
    static DatabaseFailureAlert databaseFailureAlert(const std::string& error,
                                                     const std::filesystem::path& path);

private:
    void continueLaunch();

    LaunchEnvironment& environment_;
    host::MainQueue& mainQueue_;
    host::Power& power_;
    // Every wake from sleep runs one extra scheduler tick.
    host::Subscription wakeSubscription_;
};

} // namespace corvella
