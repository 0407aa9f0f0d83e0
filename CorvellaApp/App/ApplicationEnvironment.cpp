/*
 * Carries out the launch steps and commands with the objects of the composition and the services
 * of its host. Objects are fetched from the composition at each call, so the environment keeps no
 * state of its own beyond the two references. Failures of the settings import and of the file
 * manager are logged and not passed on, so the launch goes on after them. The order of the steps
 * is the caller's business, except that startFeatures sets up the workspace before it starts the
 * features.
 */
#include "CorvellaApp/App/ApplicationEnvironment.h"

#include "CorvellaApp/App/AppComposition.h"
#include "CorvellaApp/App/AppDatabaseLocation.h"
#include "CorvellaApp/App/AppScheduler.h"
#include "CorvellaApp/App/ApplicationShell.h"
#include "CorvellaApp/App/DeferredStarts.h"
#include "CorvellaApp/App/FeatureStartup.h"
#include "CorvellaApp/App/WindowPresenter.h"
#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Extract/ExtractController.h"
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/Shell/AppNavigationState.h"
#include "CorvellaApp/Shell/AppUpdater.h"
#include "CorvellaApp/Shell/NotificationManager.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/System/LoginItemManager.h"
#include "CorvellaCore/Settings/PulseKiteSettingsImporter.h"
#include "Host/Host.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <exception>

namespace corvella {

// `host_` is taken from the composition, so both must live as long as this object and the
// callbacks it hands out.
ApplicationEnvironment::ApplicationEnvironment(AppComposition& app) : app_(app), host_(app.host()) {}

void ApplicationEnvironment::applyTheme() {
    ThemePreference::apply(host_.userDefaults, host_.appearance);
}

const AppDatabase::Opened& ApplicationEnvironment::openDatabase() {
    return app_.database();
}

void ApplicationEnvironment::importSettings(const AppDatabase& database) {
    try {
        PulseKiteSettingsImporter::importIfNeeded(AppDatabaseLocation::settingsImportSourcePath(host_.paths),
                                                  database.dbQueue(), host_.clock.now());
    } catch (const std::exception& error) {
        // The importer tells its failures by throwing (Error, DatabaseError for the databases) and
        // leaves everything as it was: the import runs again at the next launch.
        host_.log.error(host::LogCategory::app, std::string("settings import failed: ") + error.what());
    }
}

void ApplicationEnvironment::presentDatabaseFailure(const DatabaseFailureAlert& alert,
                                                    std::function<void(bool reveal)> done) {
    // The informative text holds the error and the database path, so the log has both even if the
    // user dismisses the alert unread.
    host_.log.error(host::LogCategory::app, "database unavailable: " + alert.informativeText.toStdString());
    // The box has no parent, as the main window comes later in the launch. It is on the heap
    // because it outlives this function, and WA_DeleteOnClose frees it.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Corvella"), alert.messageText);
    box->setObjectName(QStringLiteral("databaseFailureAlert"));
    box->setInformativeText(alert.informativeText);
    QPushButton* continueButton = box->addButton(alert.continueButton, QMessageBox::AcceptRole);
    QPushButton* revealButton = box->addButton(alert.revealButton, QMessageBox::ActionRole);
    box->setDefaultButton(continueButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The clicked button is compared because the number `finished` passes is no standard button
    // code for custom buttons. `done` gets true for the reveal button alone; any other way of
    // closing counts as continuing. With the box as context, the connection ends with it.
    QObject::connect(box, &QMessageBox::finished, box, [box, revealButton, done = std::move(done)](int) {
        done(box->clickedButton() == revealButton);
    });
    // Does not block: the function returns with the alert still up, and the launch resumes from
    // `done`.
    box->open();
}

void ApplicationEnvironment::revealInFileManager(const std::filesystem::path& file) {
    // A failure is only logged, since the launch continues whether or not the folder could be
    // shown.
    if (const auto shown = host_.workspace.revealInFileManager(file.string()); !shown)
        host_.log.error(host::LogCategory::app,
                        "cannot show the database in a file manager: " + file.string() + " (" + shown.text() + ")");
}

void ApplicationEnvironment::startFeatures() {
    // The features that follow launches and terminations look at every running application first;
    // that look waits until the main window is up.
    host_.workspace.deferFirstLook([&app = app_](std::function<void()> work) { app.deferUntilWindowShown(std::move(work)); });
    // Must follow the deferral above, so that a first look asked for by a starting feature is
    // already held back.
    FeatureStartup::run(app_.features());
}

void ApplicationEnvironment::runDeferredStarts() {
    app_.deferredStarts().run();
}

void ApplicationEnvironment::connectNotificationRoutes() {
    // The cleanup view model is asked for inside the handler, so connecting the routes does not
    // fetch it; a notification about leftovers does.
    app_.navigation().setLeftoversHandler(
        [&app = app_](const std::string& bundleID) { app.cleanupViewModel().uninstall().showLeftovers(bundleID); });
    app_.notificationManager().onRouteSelected = [&app = app_](const std::string& route) {
        app.navigation().handleNotificationRoute(route);
    };
}

void ApplicationEnvironment::startScheduler() {
    // AppScheduler::make gives no scheduler when the database did not open. The launch still gets
    // here after the failure alert, so null is a normal case in both scheduler calls.
    if (AppScheduler* scheduler = app_.scheduler())
        scheduler->start();
}

void ApplicationEnvironment::tickScheduler() {
    if (AppScheduler* scheduler = app_.scheduler())
        scheduler->tickNow();
}

void ApplicationEnvironment::startUpdater() {
    // Asking the composition for the updater is the whole step; the returned object is not needed
    // here.
    app_.updater();
}

void ApplicationEnvironment::checkForUpdates() {
    // The main window becomes the parent of the result's message box; with a null parent the
    // updater logs and signals the outcome but shows no box.
    app_.updater().checkForUpdates(app_.windowPresenter().mainWindow());
}

bool ApplicationEnvironment::wasOpenedAtLogin() {
    return app_.loginItemManager().wasOpenedAtLogin(host_.clock.now());
}

void ApplicationEnvironment::hideApplication() {
    app_.applicationShell().hide();
}

bool ApplicationEnvironment::isExtractionWindowVisible() {
    return app_.isExtractionWindowVisible();
}

void ApplicationEnvironment::showMainWindow() {
    app_.windowPresenter().showMainWindow();
}

void ApplicationEnvironment::hideMainWindow() {
    app_.windowPresenter().hideMainWindow();
}

void ApplicationEnvironment::showSettings() {
    app_.windowPresenter().showSettings();
}

void ApplicationEnvironment::openForExtraction(const std::vector<std::filesystem::path>& files) {
    app_.extractController().open(files, false);
}

void ApplicationEnvironment::stopKeepAwakeSession() {
    app_.keepAwake().stopSession();
}

void ApplicationEnvironment::terminate() {
    // Asks the event loop to end and returns, so code after a call to this still runs.
    QApplication::quit();
}

} // namespace corvella
