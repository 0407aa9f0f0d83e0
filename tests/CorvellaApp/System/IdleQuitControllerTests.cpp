/*
 * Checks that applications left unused for the minutes in their rule are asked to quit, once and
 * without force. The fixture starts Mail and then Editor on a simulated host, with Editor in
 * front, so Mail is idle from the moment the controller starts. Tests put rules in the settings,
 * start the controller, move simulated time on and read the quit requests the host recorded. Rules
 * are in minutes while the queue counts seconds, so a rule of 15 falls due after 900. Many checks
 * stop one second short of a deadline and then step onto it.
 */
#include "CorvellaApp/System/IdleQuitController.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace corvella {
namespace {

class IdleQuitControllerTest : public ::testing::Test {
protected:
    // The controller member is already built when this body runs but observes nothing until a test
    // calls start(), so these launches count as applications that were running beforehand.
    IdleQuitControllerTest() {
        mail = host.workspace.launch("org.example.Mail", "Mail");
        editor = host.workspace.launch("org.example.Editor", "Editor");
        host.workspace.activate(editor.processIdentifier);
    }

    // Replaces the settings and tells the controller, as the settings model does.
    void changeSettings(const std::function<void(AppSettings&)>& change) {
        settingsSource.update(change);
        // Runs what the change handed to the queue without moving time on, so a test can read the
        // new wait right away.
        host.mainQueue.runUntilIdle();
    }
    void setRules(std::map<std::string, std::int64_t> rules) {
        changeSettings([&](AppSettings& s) { s.quitIdleApps = std::move(rules); });
    }

    // Moves on by `seconds`, running what falls due.
    void later(double seconds) { host.mainQueue.advance(seconds); }
    void activate(const host::RunningApplication& app) {
        // The queue is drained after the switch, so the controller has handled it at the present
        // second and idle times count from exactly here.
        host.workspace.activate(app.processIdentifier);
        host.mainQueue.runUntilIdle();
    }

    // The processes asked to quit so far; a forced quit would show as its negative.
    std::vector<std::int64_t> asked() const {
        std::vector<std::int64_t> pids;
        for (const auto& request : host.processSignals.quitRequests)
            pids.push_back(request.force ? -request.pid : request.pid);
        return pids;
    }

    host::SimulatedHost& host = test::simulatedHost();
    test::FakeSettingsSource settingsSource;
    // A direct way into the stored settings that tells the controller nothing. Tests use it before
    // start(), or to change a rule silently; changeSettings() is the way that notifies.
    AppSettings& settings = settingsSource.current;
    host::RunningApplication mail, editor;
    // Declared last because it is built from the host and the settings source above; it is also
    // destroyed first, while both are still there.
    IdleQuitController controller{{
        .settings = settingsSource,
        .workspace = host.workspace,
        .processSignals = host.processSignals,
        .power = host.power,
        .clock = host.clock,
        .mainQueue = host.mainQueue,
        .log = host.log,
    }};
};

TEST_F(IdleQuitControllerTest, AnAppLeftAtSomeTimeIsAskedOnceItsRuleHasPassed) {
    settings.quitIdleApps = {{"org.example.Mail", 15}};
    controller.start();
    controller.start(); // a second start observes nothing twice
    ASSERT_TRUE(controller.isAvailable());
    // Mail has been idle for 100 s when it comes to the front. That time must not count later: it
    // is left at 200 s and falls due at 1100 s, a full 900 s on.
    later(100);
    activate(mail);
    later(100);
    activate(editor); // Mail is left now
    EXPECT_DOUBLE_EQ(host.mainQueue.secondsUntilNext(), 900);
    later(899);
    EXPECT_TRUE(asked().empty());
    later(1);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{mail.processIdentifier});
    EXPECT_TRUE(host.log.contains("memory", "quit an app unused for its set time"));
    EXPECT_FALSE(controller.isWaiting()) << "nothing else can fall due";
}

TEST_F(IdleQuitControllerTest, ADeferredLookAtTheRunningAppsCountsFromTheStartAndKeepsLaterLaunches) {
    settings.quitIdleApps = {{"org.example.Mail", 15}, {"org.example.Notes", 15}};
    // With `onRequest` the applications already running are not looked at until
    // lookAtRunningApps() is called, but launches in between are still noticed with their time.
    controller.start(IdleQuitController::FirstLook::onRequest);
    EXPECT_TRUE(controller.isAvailable());

    later(100);
    const host::RunningApplication notes = host.workspace.launch("org.example.Notes", "Notes");
    host.mainQueue.runUntilIdle();
    later(100);
    controller.lookAtRunningApps(); // at 200 s: Mail has been idle since the start, Notes since its launch
    // Mail has used up 200 of its 900 s, so 700 remain. Notes, launched at 100 s, is due at 1000
    // s, which is why the steps below go to 900, 999 and 1000.
    EXPECT_DOUBLE_EQ(host.mainQueue.secondsUntilNext(), 700);
    later(700);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{mail.processIdentifier});
    later(99);
    EXPECT_EQ(asked().size(), 1u);
    later(1);
    // Editor, in front all along, is never asked.
    EXPECT_EQ(asked(), (std::vector<std::int64_t>{mail.processIdentifier, notes.processIdentifier}));
}

TEST_F(IdleQuitControllerTest, TheAppInFrontIsNeverAskedAndComingBackRestartsTheIdleTime) {
    settings.quitIdleApps = {{"org.example.Mail", 15}};
    controller.start();
    later(600);
    // Mail had 300 s left here. Leaving at 4200 s sets its deadline to 5100 s, so neither those
    // 600 s nor the hour in front shorten the wait.
    activate(mail); // before its deadline
    later(3600);    // in front for an hour
    EXPECT_TRUE(asked().empty());
    activate(editor);
    later(899);
    EXPECT_TRUE(asked().empty()) << "the full idle time again, from leaving";
    later(1);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{mail.processIdentifier});
}

TEST_F(IdleQuitControllerTest, ARefusingAppIsAskedAgainOnlyAfterItWasUsedAndBothInstancesAreAsked) {
    // Launched before the start under the same identifier, so a single rule covers two processes,
    // each with a request of its own.
    const host::RunningApplication secondMail = host.workspace.launch("org.example.Mail", "Mail");
    settings.quitIdleApps = {{"org.example.Mail", 15}};
    controller.start();
    later(900);
    EXPECT_EQ(asked(), (std::vector<std::int64_t>{mail.processIdentifier, secondMail.processIdentifier}));

    later(10 * 3600); // it refused and keeps running idle
    EXPECT_EQ(asked().size(), 2u);

    // Just the second copy is used, yet the count goes from two to four: use of one instance makes
    // the application due again as a whole.
    activate(secondMail);
    later(60);
    activate(editor);
    later(900);
    EXPECT_EQ(asked().size(), 4u) << "asked again one full idle time after it was left";

    // Once it ends, it is tracked afresh from its next launch.
    host.workspace.quit("org.example.Mail");
    // A gap with no Mail running. The relaunched process gets its 900 s from its launch, not from
    // when the former ones were last used.
    later(300);
    const host::RunningApplication relaunched = host.workspace.launch("org.example.Mail", "Mail");
    host.mainQueue.runUntilIdle();
    later(899);
    EXPECT_EQ(asked().size(), 4u);
    later(1);
    EXPECT_EQ(asked().back(), relaunched.processIdentifier);
    for (const std::int64_t pid : asked())
        EXPECT_GT(pid, 0) << "never forced";
}

TEST_F(IdleQuitControllerTest, RuleChangesAndOtherSettingsSetTheWaitAgain) {
    controller.start();
    EXPECT_FALSE(controller.isWaiting()) << "no rules, no wait";
    later(3600);

    // Idle time is kept even while no rule exists: Mail has been unused for 3600 s, so a 900 s
    // rule is overdue as soon as it is set. The wait is then one second rather than zero.
    setRules({{"org.example.Mail", 15}}); // long past its deadline already
    EXPECT_TRUE(controller.isWaiting());
    EXPECT_DOUBLE_EQ(host.mainQueue.secondsUntilNext(), 1);

    // Taking the rule away within that second has to cancel the pending request, which the 60 s
    // below would otherwise let through.
    setRules({});
    EXPECT_FALSE(controller.isWaiting());
    later(60);
    EXPECT_TRUE(asked().empty());

    // A rule written behind the controller's back is found at the next change of any setting.
    settings.quitIdleApps = {{"org.example.Mail", 60}};
    // The setting changed here has nothing to do with idle quitting; its notice alone makes the
    // controller read the rules again. Mail has been idle for 3660 s, past the 3600 s of the new
    // rule, so one second is enough.
    changeSettings([](AppSettings& s) { s.memoryPressureAlerts = !s.memoryPressureAlerts; });
    EXPECT_TRUE(controller.isWaiting());
    later(1);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{mail.processIdentifier});
}

TEST_F(IdleQuitControllerTest, AnAccessoryRunningAtStartWaitsForItsFirstUse) {
    const host::RunningApplication tray = host.workspace.launch("org.example.Tray", "Tray");
    // Changed after the launch but before start(), so the controller meets the application as an
    // accessory on its first look.
    host.workspace.running(tray.processIdentifier)->regular = false;
    settings.quitIdleApps = {{"org.example.Tray", 15}};
    controller.start();
    later(7200);
    EXPECT_TRUE(asked().empty());
    // Coming to the front and being left again starts the count, and from here the ordinary 900 s
    // apply.
    activate(tray);
    activate(editor);
    later(900);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{tray.processIdentifier});
}

TEST_F(IdleQuitControllerTest, TimeAsleepCountsAndTheWallClockDoesNot) {
    settings.quitIdleApps = {{"org.example.Mail", 15}};
    controller.start();
    later(100);
    // Moves the wall clock without any time passing. Were idle time taken from it, Mail would be a
    // day overdue.
    host.clock.setNow(host.clock.now().addingSeconds(86400)); // the wall clock set a day ahead
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(asked().empty());

    // Mail's idle time is now 100 + 3600 s, well past 900. The wake notice makes the controller
    // work out the wait anew, and with nothing left it is the one second minimum.
    host.clock.sleep(3600);
    host.power.fireWake();
    EXPECT_DOUBLE_EQ(host.mainQueue.secondsUntilNext(), 1) << "set again at wake for what is left";
    later(1);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{mail.processIdentifier});
}

TEST_F(IdleQuitControllerTest, LeavingForNoAppIsNoticedAtTheNextCheck) {
    // Never in front, so its deadline at 900 s provides the check at which the controller finds
    // that the editor is no longer in front.
    const host::RunningApplication viewer = host.workspace.launch("org.example.Viewer", "Viewer");
    settings.quitIdleApps = {{"org.example.Editor", 15}, {"org.example.Viewer", 15}};
    controller.start();
    later(300);
    host.workspace.activate(0); // the focus goes to the desktop, which the desktop does not report
    later(600);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{viewer.processIdentifier});
    // The editor lost the focus at 300 s but counts as left from the check at 900 s, so it is due
    // at 1800 s and not at 1200 s.
    later(899);
    EXPECT_EQ(asked().size(), 1u) << "the editor counts as left when that was noticed";
    later(1);
    EXPECT_EQ(asked().back(), editor.processIdentifier);
}

TEST_F(IdleQuitControllerTest, LeavingForAnAppWithoutIdentifierStartsTheIdleTime) {
    const host::RunningApplication script = host.workspace.launch("script", "script");
    // Without an identifier the script can match no rule, but its coming to the front must still
    // mark the editor as left.
    host.workspace.running(script.processIdentifier)->bundleIdentifier.reset();
    settings.quitIdleApps = {{"org.example.Editor", 15}};
    controller.start();
    later(60);
    activate(script);
    EXPECT_DOUBLE_EQ(host.mainQueue.secondsUntilNext(), 900);
    later(900);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{editor.processIdentifier});
}

TEST_F(IdleQuitControllerTest, WithoutKnowingTheFrontAppNothingIsQuit) {
    host.workspace.activationsTold = false;
    settings.quitIdleApps = {{"org.example.Mail", 15}};
    controller.start();
    EXPECT_FALSE(controller.isAvailable());
    // The same rule again, this time through a change notice, so that neither the start nor a
    // later change sets a wait.
    setRules({{"org.example.Mail", 15}});
    later(7200);
    EXPECT_FALSE(controller.isWaiting());
    EXPECT_TRUE(asked().empty());
}

// A window manager that says only after the start that it keeps the focused window (GNOME's, while
// the session comes up): idle quitting waits for it and then counts from then on.
TEST_F(IdleQuitControllerTest, IdleQuittingStartsOnceTheDesktopComesToTellTheFrontApp) {
    host.workspace.activationsTold = false;
    settings.quitIdleApps = {{"org.example.Mail", 15}};
    controller.start();
    EXPECT_FALSE(controller.isAvailable());
    EXPECT_TRUE(host.log.contains("memory", "idle quitting waits until the desktop tells which app is in front"));
    // These 600 s must not count: Mail falls due 900 s after the desktop begins to tell, at 1500
    // s.
    later(600);
    EXPECT_FALSE(controller.isWaiting());

    host.workspace.tellActivations(true);
    EXPECT_TRUE(controller.isAvailable());
    EXPECT_DOUBLE_EQ(host.mainQueue.secondsUntilNext(), 900) << "Mail's idle time starts when it is told";
    // Going off and on again leaves the running count alone, as Mail is still asked 900 s after
    // the first telling.
    host.workspace.tellActivations(false);
    host.workspace.tellActivations(true); // told again: nothing is followed twice
    later(899);
    EXPECT_TRUE(asked().empty());
    later(1);
    EXPECT_EQ(asked(), std::vector<std::int64_t>{mail.processIdentifier});
    const host::RunningApplication notes = host.workspace.launch("org.example.Notes", "Notes");
    // Notes gets a rule of one minute and is due 60 s later. Mail's rule is written again too, but
    // having been asked already it adds no further request.
    setRules({{"org.example.Mail", 15}, {"org.example.Notes", 1}});
    later(60);
    EXPECT_EQ(asked().size(), 2u) << "a launch after the start is followed once";
    EXPECT_EQ(asked().back(), notes.processIdentifier);
}

} // namespace
} // namespace corvella
