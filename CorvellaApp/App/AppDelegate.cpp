/*
 * Runs the launch as one fixed sequence and turns later requests (files, reopening, menu commands)
 * into calls on the LaunchEnvironment, which does the actual work. The launch has two halves:
 * applicationDidFinishLaunching goes as far as the database result, and continueLaunch does the
 * rest, called directly on success or from the failure alert's callback. The main window is shown
 * or hidden on a later turn of the main queue, and the deferred starts follow on the turn after
 * that. The posted closures hold `this`, so the delegate must outlive the work it queues.
 */
#include "CorvellaApp/App/AppDelegate.h"

#include "CorvellaApp/App/LaunchTimes.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "Host/Host.h"

#include <QCoreApplication>

namespace corvella {

namespace {

constexpr const char* alertContext = "AppDelegate";
// The macro only marks a text for the translation tools and leaves it in English;
// databaseFailureAlert looks it up at run time. The context given here must stay equal to
// `alertContext`, or the lookup finds no translation.
const char* const cannotOpenText = QT_TRANSLATE_NOOP("AppDelegate", "Corvella can't open its database");
const char* const cannotSaveText =
    QT_TRANSLATE_NOOP("AppDelegate", "Settings can't be saved until this is fixed.");
const char* const databaseIsAtText = QT_TRANSLATE_NOOP("AppDelegate", "The database is at:");
const char* const continueText = QT_TRANSLATE_NOOP("AppDelegate", "Continue Anyway");
const char* const revealText = QT_TRANSLATE_NOOP("AppDelegate", "Show in File Manager");

} // namespace

AppDelegate::AppDelegate(LaunchEnvironment& environment, host::MainQueue& mainQueue, host::Power& power)
    : environment_(environment), mainQueue_(mainQueue), power_(power) {}

AppDelegate::~AppDelegate() = default;

DatabaseFailureAlert AppDelegate::databaseFailureAlert(const std::string& error,
                                                       const std::filesystem::path& path) {
    const LocalizationBundle& bundle = AppLocale::bundle();
    DatabaseFailureAlert alert;
    alert.messageText = bundle.text(alertContext, cannotOpenText);
    // With the error "disk full" and the path /a/b.db this reads: the settings sentence, a blank
    // line, "disk full", a blank line, "The database is at:", and /a/b.db on a line of its own.
    alert.informativeText = bundle.text(alertContext, cannotSaveText) + QStringLiteral("\n\n") +
                            QString::fromStdString(error) + QStringLiteral("\n\n") +
                            bundle.text(alertContext, databaseIsAtText) + QStringLiteral("\n") +
                            QString::fromStdString(path.string());
    alert.continueButton = bundle.text(alertContext, continueText);
    alert.revealButton = bundle.text(alertContext, revealText);
    return alert;
}

void AppDelegate::applicationDidFinishLaunching() {
    LaunchTimes::mark("launch finishing");
    environment_.applyTheme();
    LaunchTimes::mark("theme");
    const AppDatabase::Opened& opened = environment_.openDatabase();
    LaunchTimes::mark("database opened");
    if (opened.ok()) {
        environment_.importSettings(*opened.database);
        LaunchTimes::mark("settings imported");
        continueLaunch();
        return;
    }
    const std::filesystem::path path = opened.path;
    // Nothing of the second half runs until the alert calls back, and both answers lead to
    // continueLaunch. The callback has its own copy of the path.
    environment_.presentDatabaseFailure(databaseFailureAlert(opened.error, path), [this, path](bool reveal) {
        if (reveal)
            environment_.revealInFileManager(path);
        continueLaunch();
    });
}

void AppDelegate::continueLaunch() {
    environment_.startFeatures();
    LaunchTimes::mark("features started");
    environment_.connectNotificationRoutes();
    environment_.startScheduler();
    // Without a database there is no scheduler, and tickScheduler then does nothing, so the
    // observer needs no check here.
    wakeSubscription_ = power_.observeWake([this] { environment_.tickScheduler(); });
    environment_.startUpdater();
    LaunchTimes::mark("scheduler and updater started");
    if (environment_.wasOpenedAtLogin()) {
        environment_.hideApplication();
        // No window is drawn in this case, so the deferred starts wait one turn instead of two.
        mainQueue_.post([this] { environment_.runDeferredStarts(); });
        return;
    }
    // Looked at now: an archive handed over at launch has already reached the extraction window.
    const bool extractionWindowVisible = environment_.isExtractionWindowVisible();
    mainQueue_.post([this, extractionWindowVisible] {
        if (extractionWindowVisible)
            environment_.hideMainWindow();
        else
            environment_.showMainWindow();
        LaunchTimes::mark("main window shown");
        // On a later turn, so the window's first drawing comes first.
        mainQueue_.post([this] {
            LaunchTimes::mark("event loop free after the window");
            environment_.runDeferredStarts();
            LaunchTimes::mark("deferred starts");
        });
    });
}

void AppDelegate::open(const QList<QUrl>& urls) {
    std::vector<std::filesystem::path> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.emplace_back(url.toLocalFile().toStdString());
    // One file URL among two web URLs gives a call with one path; web URLs alone give no call, so
    // extraction is not asked to open an empty list.
    if (!files.empty())
        environment_.openForExtraction(files);
}

void AppDelegate::applicationShouldHandleReopen() {
    environment_.showMainWindow();
}

void AppDelegate::showSettingsCommand() {
    mainQueue_.post([this] { environment_.showSettings(); });
}

void AppDelegate::checkForUpdatesCommand() {
    environment_.checkForUpdates();
}

void AppDelegate::quitCommand() {
    // Ended first, while the event loop still runs, since terminating asks that loop to stop.
    environment_.stopKeepAwakeSession();
    environment_.terminate();
}

// Each command captures `this`, so whatever keeps the returned commands must not call them after
// the delegate is gone.
MainWindow::Commands AppDelegate::menuCommands() {
    MainWindow::Commands commands;
    commands.checkForUpdates = [this] { checkForUpdatesCommand(); };
    commands.showSettings = [this] { showSettingsCommand(); };
    commands.quit = [this] { quitCommand(); };
    return commands;
}

} // namespace corvella
