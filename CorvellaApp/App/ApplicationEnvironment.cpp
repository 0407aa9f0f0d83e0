#include "CorvellaApp/App/ApplicationEnvironment.h"

#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/FeatureStartup.h"
#include "CorvellaApp/App/StartupHooks.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/ExtractionEntry.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Host.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

namespace corvella {

void ApplicationEnvironment::applyTheme() {
    ThemePreference::apply(host::current().userDefaults, host::current().appearance);
}

const AppDatabase::Opened& ApplicationEnvironment::openDatabase() {
    return AppDatabase::opened();
}

void ApplicationEnvironment::importSettings(const AppDatabase& database) {
    try {
        PulseKiteSettingsImporter::importIfNeeded(AppDatabaseLocation::settingsImportSourcePath(),
                                                  database.dbQueue(), host::current().clock.now());
    } catch (const std::exception& error) {
        // Runs again at the next launch.
        host::current().log.error(host::LogCategory::app,
                                  std::string("settings import failed: ") + error.what());
    }
}

void ApplicationEnvironment::presentDatabaseFailure(const DatabaseFailureAlert& alert,
                                                    std::function<void(bool reveal)> done) {
    host::current().log.error(host::LogCategory::app,
                              "database unavailable: " + alert.informativeText.toStdString());
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Corvella"), alert.messageText);
    box->setObjectName(QStringLiteral("databaseFailureAlert"));
    box->setInformativeText(alert.informativeText);
    QPushButton* continueButton = box->addButton(alert.continueButton, QMessageBox::AcceptRole);
    QPushButton* revealButton = box->addButton(alert.revealButton, QMessageBox::ActionRole);
    box->setDefaultButton(continueButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, revealButton, done = std::move(done)](int) {
        done(box->clickedButton() == revealButton);
    });
    box->open();
}

void ApplicationEnvironment::revealInFileManager(const std::filesystem::path& file) {
    if (const auto shown = host::current().workspace.revealInFileManager(file.string()); !shown)
        host::current().log.error(host::LogCategory::app, "cannot show the database in a file manager: " +
                                                              file.string() + " (" + shown.text() + ")");
}

void ApplicationEnvironment::startFeatures() {
    // The features that follow launches and terminations look at every running application first;
    // that look waits until the main window is up.
    host::current().workspace.deferFirstLook(FeatureStartup::deferUntilWindowShown);
    FeatureStartup::run(FeatureStartup::sharedFeatures());
}

void ApplicationEnvironment::runDeferredStarts() {
    FeatureStartup::runDeferred();
}

void ApplicationEnvironment::connectNotificationRoutes() {
    AppNavigationState::shared().setLeftoversHandler(
        [](const std::string& bundleID) { CleanupViewModel::shared().uninstall().showLeftovers(bundleID); });
    NotificationManager::shared().onRouteSelected = [](const std::string& route) {
        AppNavigationState::shared().handleNotificationRoute(route);
    };
}

void ApplicationEnvironment::startScheduler() {
    AppScheduler::setNotificationSender(NotificationManager::sharedSender());
    if (AppScheduler* scheduler = AppScheduler::shared())
        scheduler->start();
}

void ApplicationEnvironment::tickScheduler() {
    if (AppScheduler* scheduler = AppScheduler::shared())
        scheduler->tickNow();
}

void ApplicationEnvironment::startUpdater() {
    AppUpdater::shared();
}

void ApplicationEnvironment::checkForUpdates() {
    AppUpdater::shared().checkForUpdates(WindowPresenter::shared().mainWindow());
}

bool ApplicationEnvironment::wasOpenedAtLogin() {
    return StartupHooks::wasOpenedAtLogin(host::current().clock.now());
}

void ApplicationEnvironment::hideApplication() {
    ApplicationShell::shared().hide();
}

bool ApplicationEnvironment::isExtractionWindowVisible() {
    return ExtractionEntry::shared().isWindowVisible();
}

void ApplicationEnvironment::showMainWindow() {
    WindowPresenter::shared().showMainWindow();
}

void ApplicationEnvironment::hideMainWindow() {
    WindowPresenter::shared().hideMainWindow();
}

void ApplicationEnvironment::showSettings() {
    WindowPresenter::shared().showSettings();
}

void ApplicationEnvironment::openForExtraction(const std::vector<std::filesystem::path>& files) {
    ExtractionEntry::shared().open(files, false);
}

void ApplicationEnvironment::stopKeepAwakeSession() {
    KeepAwakeController::shared().stopSession();
}

void ApplicationEnvironment::terminate() {
    QApplication::quit();
}

} // namespace corvella
