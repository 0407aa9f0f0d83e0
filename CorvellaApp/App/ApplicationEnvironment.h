/*
 * Declares the concrete LaunchEnvironment, through which launch code reaches the running program
 * by virtual calls. One object is built from an AppComposition and keeps plain references to it
 * and to a Host, so both must outlive the object. The references are bound at construction and
 * cannot be pointed elsewhere later.
 */
#pragma once

#include "CorvellaApp/App/LaunchEnvironment.h"

namespace corvella {

namespace host {
struct Host;
}

class AppComposition;

// The running application's environment: the program's objects, as the composition makes them,
// and this desktop's windows and dialogs.
class ApplicationEnvironment final : public LaunchEnvironment {
public:
    explicit ApplicationEnvironment(AppComposition& app);

    void applyTheme() override;
    const AppDatabase::Opened& openDatabase() override;
    void importSettings(const AppDatabase& database) override;
    // The choice made for the alert comes back through `done`, as `reveal`, and not as a return
    // value, so a caller must put what follows the choice into `done`.
    void presentDatabaseFailure(const DatabaseFailureAlert& alert,
                                std::function<void(bool reveal)> done) override;
    void revealInFileManager(const std::filesystem::path& file) override;
    void startFeatures() override;
    void runDeferredStarts() override;
    void connectNotificationRoutes() override;
    void startScheduler() override;
    void tickScheduler() override;
    void startUpdater() override;
    void checkForUpdates() override;
    bool wasOpenedAtLogin() override;
    void hideApplication() override;
    bool isExtractionWindowVisible() override;
    void showMainWindow() override;
    void hideMainWindow() override;
    void showSettings() override;
    void openForExtraction(const std::vector<std::filesystem::path>& files) override;
    void stopKeepAwakeSession() override;
    void terminate() override;

private:
    AppComposition& app_;
    host::Host& host_;
};

} // namespace corvella
