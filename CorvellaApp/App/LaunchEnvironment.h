#pragma once

#include "CorvellaCore/Data/AppDatabase.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <vector>

namespace corvella {

// The database-failure alert, with its texts in the interface language.
struct DatabaseFailureAlert {
    QString messageText;
    QString informativeText;
    QString continueButton; // the first, default button
    QString revealButton;
};

// What the launch sequence and the application's commands act on. The application's own
// environment reaches the shared instances; tests record the calls.
class LaunchEnvironment {
public:
    virtual ~LaunchEnvironment() = default;

    virtual void applyTheme() = 0;
    // Opens the database on first use; the same result every time.
    virtual const AppDatabase::Opened& openDatabase() = 0;
    // The one-time import of the earlier monitoring application's settings; failures ignored.
    virtual void importSettings(const AppDatabase& database) = 0;
    // Shows the alert and calls `done` once it is dismissed, with whether the user chose to see
    // the database file.
    virtual void presentDatabaseFailure(const DatabaseFailureAlert& alert,
                                        std::function<void(bool reveal)> done) = 0;
    virtual void revealInFileManager(const std::filesystem::path& file) = 0;
    // The feature starts, the Services provider and memory relief, in their order.
    virtual void startFeatures() = 0;
    // Runs what the feature starts left until the first window is shown.
    virtual void runDeferredStarts() {}
    // Lets a clicked notification's route reach the navigation state.
    virtual void connectNotificationRoutes() = 0;
    // Starts the scheduler loop; nothing without a database.
    virtual void startScheduler() = 0;
    // One extra scheduler tick now; nothing without a database.
    virtual void tickScheduler() = 0;
    virtual void startUpdater() = 0;
    virtual void checkForUpdates() = 0;
    virtual bool wasOpenedAtLogin() = 0;
    virtual void hideApplication() = 0;
    virtual bool isExtractionWindowVisible() = 0;
    virtual void showMainWindow() = 0;
    virtual void hideMainWindow() = 0;
    virtual void showSettings() = 0;
    // Hands files to the extraction queue (not from the drop zone).
    virtual void openForExtraction(const std::vector<std::filesystem::path>& files) = 0;
    virtual void stopKeepAwakeSession() = 0;
    virtual void terminate() = 0;
};

} // namespace corvella
