/*
 * Drives the application's launch, alert, wake, open-file and menu paths against a recorder
 * instead of real services, and compares the names of the recorded calls with an expected list. A
 * delegate calls the environment, the environment appends to a vector, and work the delegate posts
 * to the simulated host's main queue runs when a test drains it with runUntilIdle. Checks made
 * before and after that drain therefore tell immediate steps from queued ones. Flags on the
 * recorder have to be set before the launch call that reads them. The later tests apply the same
 * recording idea to the feature startup order, or check deferred work, the extraction log and the
 * file reveal directly.
 */
#include "CorvellaApp/App/AppDelegate.h"
#include "CorvellaApp/App/AppShellCommands.h"
#include "CorvellaApp/App/AppComposition.h"
#include "CorvellaApp/App/ApplicationEnvironment.h"
#include "CorvellaApp/App/DeferredStarts.h"
#include "CorvellaApp/App/FeatureStartup.h"
#include "CorvellaApp/App/LaunchEnvironment.h"
#include "CorvellaApp/Shell/ExtractionEntry.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

using Calls = std::vector<std::string>;

// Records every call in order; the alert answers as the test says.
class RecordingEnvironment final : public LaunchEnvironment {
public:
    RecordingEnvironment() {
        // Opening succeeds unless failDatabase is called. The database lives in memory, so the
        // path below is only a label and no file has to exist there.
        opened.database = AppDatabase::inMemory(DatabaseQueue::openInMemory());
        opened.path = "/tmp/corvella.db";
    }

    // A failed opening, which names the file it could not open, as the program's opener does.
    void failDatabase(const std::string& error) {
        // Must run before applicationDidFinishLaunching, because the delegate receives this record
        // when it calls openDatabase during launch.
        opened.database.reset();
        opened.error = error;
        opened.path = test::simulatedHost().paths.applicationSupportDirectory() / "com.morvantelsie.corvella" /
                      "corvella.db";
    }

    void applyTheme() override { calls.push_back("applyTheme"); }
    // Returns a reference to the member, so the recorder has to outlive whoever keeps the result.
    const AppDatabase::Opened& openDatabase() override {
        calls.push_back("openDatabase");
        return opened;
    }
    void importSettings(const AppDatabase&) override { calls.push_back("importSettings"); }
    // The alert is copied before it is answered, so a test can read its texts either way. With
    // answerAtOnce set, done runs inside this call and the delegate is re-entered before it
    // returns. Otherwise done is parked in pendingAlert and the launch stays paused until the test
    // calls it.
    void presentDatabaseFailure(const DatabaseFailureAlert& shown, std::function<void(bool)> done) override {
        calls.push_back("presentDatabaseFailure");
        alert = shown;
        if (answerAtOnce)
            done(revealChosen);
        else
            pendingAlert = std::move(done);
    }
    // Records the file name without its folder, so expected lists read "revealInFileManager
    // corvella.db" whatever the simulated support directory is.
    void revealInFileManager(const std::filesystem::path& file) override {
        calls.push_back("revealInFileManager " + file.filename().string());
    }
    void startFeatures() override { calls.push_back("startFeatures"); }
    // Kept apart from `calls`: what matters is which step it followed.
    void runDeferredStarts() override { deferredRunsAfter.push_back(calls.empty() ? "" : calls.back()); }
    void connectNotificationRoutes() override { calls.push_back("connectNotificationRoutes"); }
    void startScheduler() override { calls.push_back("startScheduler"); }
    void tickScheduler() override { calls.push_back("tickScheduler"); }
    void startUpdater() override { calls.push_back("startUpdater"); }
    void checkForUpdates() override { calls.push_back("checkForUpdates"); }
    // Questions are recorded as well as actions, so a test can prove that one was asked at a
    // certain point, once, or not at all.
    bool wasOpenedAtLogin() override {
        calls.push_back("wasOpenedAtLogin");
        return openedAtLogin;
    }
    void hideApplication() override { calls.push_back("hideApplication"); }
    bool isExtractionWindowVisible() override {
        calls.push_back("isExtractionWindowVisible");
        return extractionWindowVisible;
    }
    void showMainWindow() override { calls.push_back("showMainWindow"); }
    void hideMainWindow() override { calls.push_back("hideMainWindow"); }
    void showSettings() override { calls.push_back("showSettings"); }
    // Joins the paths with single spaces into one entry, so two files in one call look different
    // from two calls. An empty list would still leave a bare "openForExtraction", which makes an
    // unwanted call visible.
    void openForExtraction(const std::vector<std::filesystem::path>& files) override {
        std::string call = "openForExtraction";
        for (const auto& file : files)
            call += " " + file.string();
        calls.push_back(call);
    }
    void stopKeepAwakeSession() override { calls.push_back("stopKeepAwakeSession"); }
    void terminate() override { calls.push_back("terminate"); }

    AppDatabase::Opened opened;
    Calls calls;
    // Holds one entry per run of the deferred starts: the last call recorded before it, or an
    // empty string if there was none. The size gives the number of runs and the value gives their
    // position.
    Calls deferredRunsAfter;
    bool openedAtLogin = false;
    bool extractionWindowVisible = false;
    bool answerAtOnce = true;
    bool revealChosen = false;
    // Empty until presentDatabaseFailure has run with answerAtOnce false. Calling it earlier
    // throws std::bad_function_call.
    std::function<void(bool)> pendingAlert;
    DatabaseFailureAlert alert;
};

// GoogleTest builds a new fixture object for each test, so every test starts with an empty call
// list and a delegate that has not launched. The host is different: it is a reference to what
// test::simulatedHost() returns, not a member owned here.
class LaunchSequenceTest : public ::testing::Test {
protected:
    LaunchSequenceTest() : host(test::simulatedHost()) {}

    host::SimulatedHost& host;
    RecordingEnvironment environment;
    // Declared last because it is built from the two members above. Members are destroyed in
    // reverse order, so the environment outlives the delegate that refers to it.
    AppDelegate delegate{environment, host.mainQueue, host.power};
};

// The calls a successful launch makes before applicationDidFinishLaunching returns. It ends with
// the two questions that decide what happens to the window; the window call itself is queued and
// so is not listed.
const Calls launchSteps = {
    "applyTheme",
    "openDatabase",
    "importSettings",
    "startFeatures",
    "connectNotificationRoutes",
    "startScheduler",
    "startUpdater",
    "wasOpenedAtLogin",
    "isExtractionWindowVisible",
};

TEST_F(LaunchSequenceTest, ANormalLaunchRunsTheStepsInOrderThenShowsTheMainWindowOnTheNextTurn) {
    delegate.applicationDidFinishLaunching();
    // Compared before the queue is drained: if showMainWindow ran directly, it would already be in
    // the list and this would fail.
    EXPECT_EQ(environment.calls, launchSteps);
    EXPECT_FALSE(host.power.wakeObservers().isEmpty());

    host.mainQueue.runUntilIdle();
    Calls expected = launchSteps;
    expected.push_back("showMainWindow");
    EXPECT_EQ(environment.calls, expected);
}

TEST_F(LaunchSequenceTest, WithTheExtractionWindowUpTheMainWindowIsHiddenAsSeenAtLaunch) {
    environment.extractionWindowVisible = true;
    delegate.applicationDidFinishLaunching();
    // Flipped between launch and drain to show that the queued step uses the answer taken at
    // launch. If it asked again, it would see false, the last call would not be hideMainWindow and
    // the count below would be 2.
    environment.extractionWindowVisible = false; // not looked at again
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(environment.calls.back(), "hideMainWindow");
    EXPECT_EQ(std::count(environment.calls.begin(), environment.calls.end(), "isExtractionWindowVisible"), 1);
}

TEST_F(LaunchSequenceTest, LaunchedAtLoginTheApplicationHidesAndNoWindowShows) {
    environment.openedAtLogin = true;
    delegate.applicationDidFinishLaunching();
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(environment.calls.back(), "hideApplication");
    // A launch at login is decided first, so the extraction window is not even asked about. The
    // streamed name tells which of the three calls broke the rule.
    for (const char* never : {"showMainWindow", "hideMainWindow", "isExtractionWindowVisible"})
        EXPECT_EQ(std::count(environment.calls.begin(), environment.calls.end(), never), 0) << never;
}

TEST_F(LaunchSequenceTest, TheDeferredStartsRunOnceOnATurnAfterTheWindowIsShownOrHidden) {
    struct Case {
        const char* name;
        bool openedAtLogin;
        bool extractionWindowVisible;
        // The call expected to come directly before the deferred starts.
        const char* after;
    };
    for (const Case& c : {Case{"window", false, false, "showMainWindow"},
                          Case{"extraction window up", false, true, "hideMainWindow"},
                          Case{"opened at login", true, false, "hideApplication"}}) {
        // Each case gets its own recorder and delegate, so calls from one case cannot leak into
        // the next. The fixture's delegate is never launched in this test.
        RecordingEnvironment recorded;
        recorded.openedAtLogin = c.openedAtLogin;
        recorded.extractionWindowVisible = c.extractionWindowVisible;
        AppDelegate launching{recorded, host.mainQueue, host.power};
        launching.applicationDidFinishLaunching();
        EXPECT_TRUE(recorded.deferredRunsAfter.empty()) << c.name;
        host.mainQueue.runUntilIdle();
        // Comparing with a one-element list checks count and position together. For the "window"
        // case it must be exactly {"showMainWindow"}; a second run would add another entry.
        EXPECT_EQ(recorded.deferredRunsAfter, Calls{c.after}) << c.name;
    }
}

TEST_F(LaunchSequenceTest, ADatabaseFailureShowsTheAlertBeforeAnyFeatureStartsAndSkipsTheImport) {
    environment.failDatabase("unable to open database file");
    environment.answerAtOnce = false;
    delegate.applicationDidFinishLaunching();
    // importSettings is absent because there is no database to import into, and startFeatures is
    // absent because the alert is still unanswered.
    EXPECT_EQ(environment.calls, (Calls{"applyTheme", "openDatabase", "presentDatabaseFailure"}));

    // The launch waits for the alert.
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(environment.calls.size(), 3u);

    // True is the answer that asks for the file to be shown. The reveal comes first, then the
    // launch carries on from startFeatures without a database, still skipping the import.
    environment.pendingAlert(true);
    host.mainQueue.runUntilIdle();
    const Calls expected = {"applyTheme",
                            "openDatabase",
                            "presentDatabaseFailure",
                            "revealInFileManager corvella.db",
                            "startFeatures",
                            "connectNotificationRoutes",
                            "startScheduler",
                            "startUpdater",
                            "wasOpenedAtLogin",
                            "isExtractionWindowVisible",
                            "showMainWindow"};
    EXPECT_EQ(environment.calls, expected);
}

TEST_F(LaunchSequenceTest, TheDatabaseFailureAlertCarriesItsExactTexts) {
    environment.failDatabase("disk I/O error");
    environment.revealChosen = false;
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(environment.alert.messageText, QStringLiteral("Corvella can't open its database"));
    // Built from the same parts as in failDatabase, since the alert has to end with the path that
    // the failed opening reported.
    const QString path = QString::fromStdString(
        (host.paths.applicationSupportDirectory() / "com.morvantelsie.corvella" / "corvella.db").string());
    EXPECT_EQ(environment.alert.informativeText,
              QStringLiteral(
                  "Settings can't be saved until this is fixed.\n\ndisk I/O error\n\nThe database is at:\n") +
                  path);
    EXPECT_EQ(environment.alert.continueButton, QStringLiteral("Continue Anyway"));
    EXPECT_EQ(environment.alert.revealButton, QStringLiteral("Show in File Manager"));
    // With revealChosen false, no recorded call may begin with "reveal".
    EXPECT_EQ(std::count_if(environment.calls.begin(), environment.calls.end(),
                            [](const std::string& call) { return call.starts_with("reveal"); }),
              0);

    // Set after the English checks, because the preference changes the language of alerts built
    // from here on. The alert is made through the static function, so no second launch is needed.
    host.userDefaults.set("languagePreference", std::string("vi"));
    const DatabaseFailureAlert vietnamese =
        AppDelegate::databaseFailureAlert("disk I/O error", "/x/corvella.db");
    EXPECT_EQ(vietnamese.messageText, QStringLiteral("Corvella không mở được cơ sở dữ liệu của mình"));
    EXPECT_TRUE(vietnamese.informativeText.endsWith(
        QStringLiteral("disk I/O error\n\nCơ sở dữ liệu nằm tại:\n/x/corvella.db")));
}

TEST_F(LaunchSequenceTest, EveryWakeRunsOneExtraSchedulerTick) {
    delegate.applicationDidFinishLaunching();
    // Drops the launch steps, so that the list holds just what the wakes cause: two wakes give two
    // ticks, without draining the queue.
    environment.calls.clear();
    host.power.fireWake();
    host.power.fireWake();
    EXPECT_EQ(environment.calls, (Calls{"tickScheduler", "tickScheduler"}));
}

TEST_F(LaunchSequenceTest, OpenedFilesGoToExtractionAndOtherUrlsAreDropped) {
    // Neither URL is a local file, so nothing is left to open and the environment must not be
    // called at all, not even with an empty list.
    delegate.open(
        {QUrl(QStringLiteral("https://example.com/a.zip")), QUrl(QStringLiteral("mailto:x@example.com"))});
    EXPECT_TRUE(environment.calls.empty());

    // The web address between the two files is filtered out. The remaining paths keep their order
    // and arrive in a single call.
    delegate.open({QUrl::fromLocalFile(QStringLiteral("/home/u/a.zip")),
                   QUrl(QStringLiteral("https://example.com/b.zip")),
                   QUrl::fromLocalFile(QStringLiteral("/home/u/b.7z"))});
    EXPECT_EQ(environment.calls, (Calls{"openForExtraction /home/u/a.zip /home/u/b.7z"}));
}

TEST_F(LaunchSequenceTest, CommandsReopenSettingsAndQuit) {
    EXPECT_FALSE(delegate.applicationShouldTerminateAfterLastWindowClosed());
    delegate.applicationShouldHandleReopen();
    EXPECT_EQ(environment.calls, (Calls{"showMainWindow"}));

    environment.calls.clear();
    const MainWindow::Commands commands = delegate.menuCommands();
    // Opening the settings is queued, so it needs the drain below before it is recorded. The other
    // two commands act directly and are checked without another drain.
    commands.showSettings();
    EXPECT_TRUE(environment.calls.empty()); // on the next turn
    host.mainQueue.runUntilIdle();
    commands.checkForUpdates();
    commands.quit();
    // Quitting ends the keep-awake session before it terminates; swapping the two would fail here.
    EXPECT_EQ(environment.calls,
              (Calls{"showSettings", "checkForUpdates", "stopKeepAwakeSession", "terminate"}));
}

TEST_F(LaunchSequenceTest, TheShellCommandsReachTheDelegatesMenuCommands) {
    // The delegate is supplied as a function that returns a reference. The presenter and drop zone
    // are left empty, and the two commands called here are expected to work without them.
    AppShellCommands shell({.presenter = {}, .delegate = [this]() -> AppDelegate& { return delegate; }, .dropZone = {}});
    shell.checkForUpdates();
    shell.quit();
    EXPECT_EQ(environment.calls, (Calls{"checkForUpdates", "stopKeepAwakeSession", "terminate"}));
}

// Records the order in which FeatureStartup::run calls the feature hooks. That order comes from
// run and not from the declarations here: startAlwaysOnTop is expected before
// startAppRemovalWatcher, although it is declared after it.
class RecordingFeatures final : public FeatureStartup::Features {
public:
    void startStatusItem() override { calls.push_back("startStatusItem"); }
    void startActivationHistory() override { calls.push_back("startActivationHistory"); }
    void startDockClick() override { calls.push_back("startDockClick"); }
    void startFocusHistory() override { calls.push_back("startFocusHistory"); }
    void startSwitcher() override { calls.push_back("startSwitcher"); }
    void startClipboard() override { calls.push_back("startClipboard"); }
    void startKeepAwake() override { calls.push_back("startKeepAwake"); }
    void startColorPicker() override { calls.push_back("startColorPicker"); }
    void startAppRemovalWatcher() override { calls.push_back("startAppRemovalWatcher"); }
    void startAlwaysOnTop() override { calls.push_back("startAlwaysOnTop"); }
    void startDropZone() override { calls.push_back("startDropZone"); }
    void makeQuickConvert() override { calls.push_back("makeQuickConvert"); }
    void installServices() override { calls.push_back("installServices"); }
    void startMemoryRelief() override { calls.push_back("startMemoryRelief"); }
    Calls calls;
};

TEST(FeatureStartupTest, StartsTheStatusItemFirstThenTheFeaturesInTheirOrderAfterTheSettingsLoad) {
    RecordingFeatures features;
    FeatureStartup::run(features);
    EXPECT_EQ(features.calls, (Calls{"startStatusItem", "startActivationHistory", "startDockClick",
                                     "startFocusHistory", "startSwitcher", "startClipboard", "startKeepAwake",
                                     "startColorPicker", "startAlwaysOnTop", "startAppRemovalWatcher",
                                     "startDropZone", "makeQuickConvert", "installServices",
                                     "startMemoryRelief"}));
}

TEST(DeferredStartsTest, WorkDeferredUntilTheWindowShowsRunsInItsOrderOnceThenAtOnce) {
    Calls ran;
    DeferredStarts starts;
    starts.defer([&ran] { ran.push_back("first look"); });
    // Captures starts by reference so that the held work can itself call defer while run is still
    // in progress.
    starts.defer([&ran, &starts] {
        ran.push_back("keyring");
        // Handed over while the held work runs: at once.
        starts.defer([&ran] { ran.push_back("handed over while running"); });
    });
    // Before the first run, defer only stores the work.
    EXPECT_TRUE(ran.empty());

    starts.run();
    EXPECT_EQ(ran, (Calls{"first look", "keyring", "handed over while running"}));

    starts.run(); // nothing is run twice
    // Once run has happened, defer no longer stores anything: "after" appears without another call
    // to run.
    starts.defer([&ran] { ran.push_back("after"); });
    EXPECT_EQ(ran, (Calls{"first look", "keyring", "handed over while running", "after"}));
}

TEST(ExtractionEntryTest, UntilExtractionExistsOpenedFilesAreReportedOnceAsNotExtracted) {
    host::SimulatedHost& simulated = test::simulatedHost();
    UnavailableExtractionEntry entry(simulated.log);
    // An empty list must leave no trace in the log. Otherwise the next call would not be the first
    // report, and the expected texts below would not match.
    entry.open({}, false);
    entry.open({"/a.zip", "/b.rar"}, false);
    entry.open({"/c.7z"}, true);
    EXPECT_FALSE(entry.isWindowVisible());
    // The first report goes to info with its count of 2, and the later one goes to debug with its
    // count of 1. The loop sorts the lines by level, treating whatever is not info as debug.
    std::vector<std::string> info, debug;
    for (const auto& line : simulated.log.lines()) {
        // Stops at the first line of another category, so the log may hold nothing but extraction
        // messages when this test reads it.
        ASSERT_EQ(line.category, "extract");
        (line.level == host::LogLevel::info ? info : debug).push_back(line.message);
    }
    EXPECT_EQ(info,
              (std::vector<std::string>{"archive extraction is not part of this build: 2 file(s) opened "
                                        "with Corvella are not extracted, and neither are any opened "
                                        "later in this run"}));
    EXPECT_EQ(debug, (std::vector<std::string>{"1 more file(s) opened with Corvella are not extracted"}));
}

// Revealing the database asks the workspace to select the file itself, and says so in the log
// when nothing could show it.
TEST(ApplicationEnvironmentTest, RevealSelectsTheDatabaseFileAndLogsWhenNothingCanShowIt) {
    host::SimulatedHost& simulated = test::simulatedHost();
    // Created before the environment, which is built on it and so has to be destroyed first.
    AppComposition app(simulated.host());
    ApplicationEnvironment environment(app);
    environment.revealInFileManager("/home/u/.local/share/Corvella/corvella.db");
    // The full file path is expected, not its folder.
    EXPECT_EQ(simulated.workspace.revealedPaths,
              std::vector<std::string>{"/home/u/.local/share/Corvella/corvella.db"});
    // Has to be checked before the failure is switched on, since the second reveal is the one that
    // logs this message.
    EXPECT_FALSE(simulated.log.contains("app", "cannot show the database"));

    simulated.workspace.revealSucceeds = false;
    environment.revealInFileManager("/home/u/.local/share/Corvella/corvella.db");
    EXPECT_TRUE(simulated.log.contains("app", "cannot show the database in a file manager"));
}

} // namespace
