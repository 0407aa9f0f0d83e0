/*
 * Runs a KeepAwakeController against a simulated host and an in-memory database, then checks three
 * things: the power assertion it holds, the session row it stores and the lines it logs. A test
 * prepares settings and host state, builds the controller through the fixture and calls start(),
 * which decides on a hold and may resume a stored session. After that it acts as the user or the
 * machine would, by starting sessions, launching applications, draining the battery or moving the
 * simulated time. Some reactions happen inside the call that causes them, while others wait on the
 * main queue, so where a test runs the queue before checking is part of what it proves.
 */
#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "CorvellaCore/KeepAwake/KeepAwakeSessionStore.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace corvella;

namespace {

using host::PowerAssertionType;
using host::SimulatedPower;

// Session lengths are given in minutes but the queue and Date count in seconds, so a session of 15
// ends 15 * 60 = 900 seconds after its start.
constexpr double minute = 60;

// The controller is a local of the test body, so it is destroyed before the settings source and
// the database queue below. The host is only referenced here, and controllers built in one test
// share it along with the database; that is how a restart of the application is played.
class KeepAwakeControllerTest : public ::testing::Test {
protected:
    // Both flags cut the controller off from its stored session, in different ways: keepsRecord
    // tells it to leave the row alone although it has the database, while withDatabase=false
    // leaves dbQueue at its default, so there is nothing to write to.
    std::unique_ptr<KeepAwakeController> makeController(bool keepsRecord = true, bool withDatabase = true) {
        KeepAwakeController::Dependencies dependencies{.power = host.power,
                                                       .workspace = host.workspace,
                                                       .mainQueue = host.mainQueue,
                                                       .clock = host.clock,
                                                       .log = host.log};
        if (withDatabase)
            dependencies.dbQueue = queue;
        dependencies.keepsRecord = keepsRecord;
        return std::make_unique<KeepAwakeController>(settingsSource, std::move(dependencies));
    }

    // Changes the settings as the settings model does, and lets the controller react.
    template <class Change> void changeSettings(Change&& change) {
        settingsSource.update(std::forward<Change>(change));
        // Work queued by the change has to run before the caller's next expectation reads the
        // result.
        host.mainQueue.runUntilIdle();
    }

    // The stored row, or absent when there is none.
    std::optional<std::string> record() { return test::settingsRow(*queue, "keep_awake_session"); }
    // Writes through the store class rather than by SQL, so the planted row is in the place where
    // the controller looks for it at start.
    void storeRecord(const std::string& text) { KeepAwakeSessionStore{queue}.save(text); }

    // Dereferences the optional, so it must not be called once a test has reset host.power.boot.
    std::string boot() const { return std::to_string(*host.power.boot); }
    Date now() const { return host.clock.now(); }

    // The keep-awake log lines, in order.
    std::vector<std::string> logLines() const {
        // Lines of other categories are dropped, so an index such as logLines()[2] counts
        // keep-awake lines only. Errors get a prefix, which lets one string comparison check level
        // and text together.
        std::vector<std::string> lines;
        for (const auto& line : host.log.lines()) {
            if (line.category == host::LogCategory::keepAwake)
                lines.push_back((line.level == host::LogLevel::error ? "error: " : "") + line.message);
        }
        return lines;
    }

    // Comparing the result with a one-element vector checks the kind of assertion and that there
    // is exactly one.
    std::vector<PowerAssertionType> heldTypes() const {
        std::vector<PowerAssertionType> types;
        for (const auto& assertion : host.power.heldAssertions())
            types.push_back(assertion.type);
        return types;
    }

    host::SimulatedHost& host = test::simulatedHost();
    // The AppDatabase is a temporary; the shared pointer is what the fixture keeps, and both the
    // controller and record() work on it.
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    test::FakeSettingsSource settingsSource;
    // Refers into settingsSource, so it must be declared after it. Writing through this reference
    // bypasses update(): that suits values set before start() or read at the moment of a call,
    // while a running controller that has to react needs changeSettings().
    AppSettings& settings = settingsSource.current;
};

} // namespace

TEST_F(KeepAwakeControllerTest, TheAssertionFollowsTheReason) {
    settings.keepAwakeApps = {"org.example.Editor"};
    auto controller = makeController();
    QSignalSpy reasonSpy(controller.get(), &KeepAwakeController::reasonChanged);
    controller->start();
    EXPECT_FALSE(controller->reason());
    EXPECT_TRUE(heldTypes().empty());
    // Starting without a reason is no change, so no signal is sent.
    EXPECT_EQ(reasonSpy.count(), 0);

    // A reason arises: one assertion, display kept on by default.
    controller->startSession(0);
    EXPECT_EQ(controller->reason(), KeepAwakeReason::session());
    ASSERT_EQ(host.power.heldAssertions().size(), 1u);
    EXPECT_EQ(host.power.heldAssertions()[0].name, "Corvella Keep Awake");
    EXPECT_EQ(heldTypes(), std::vector{PowerAssertionType::preventUserIdleDisplaySleep});

    // The reason changes from session to app: the assertion is kept as it is.
    host.workspace.launch("org.example.Editor");
    // The application was launched while the session was still the reason, and a session goes
    // before an application. Only now does the application take over, without a gap in the hold.
    controller->stopSession();
    EXPECT_EQ(controller->reason(), KeepAwakeReason::app("org.example.Editor"));
    EXPECT_EQ(host.power.createCount(), 1);
    // One signal for nothing to session and one for session to application; the launch in between
    // sent none.
    EXPECT_EQ(reasonSpy.count(), 2);

    // The display-sleep setting toggles: released, then the other kind at once.
    host.log.clear();
    changeSettings([](AppSettings& s) { s.keepAwakeAllowDisplaySleep = true; });
    EXPECT_EQ(heldTypes(), std::vector{PowerAssertionType::preventUserIdleSystemSleep});
    // The order matters: a held assertion is not changed in place but let go and replaced, which
    // raises the create count from 1 to 2.
    EXPECT_EQ(logLines(), (std::vector<std::string>{"released", "holding system awake"}));
    // Another settings change that keeps the kind renews nothing.
    changeSettings([](AppSettings& s) { s.keepAwakeMinutes = 30; });
    EXPECT_EQ(host.power.createCount(), 2);

    // The only listed application quits: released at its termination notice.
    host.workspace.quit("org.example.Editor");
    // The queue is not run after quit(), so this also proves that the release happens within the
    // termination notice itself.
    EXPECT_FALSE(controller->reason());
    EXPECT_TRUE(heldTypes().empty());
    // One release came from the change of kind, the other from the quit.
    EXPECT_EQ(host.power.releaseCount(), 2);
    EXPECT_EQ(logLines().back(), "released");

    // The controller going away lets go of what it holds.
    controller->startSession(0);
    EXPECT_EQ(heldTypes().size(), 1u);
    controller.reset();
    EXPECT_TRUE(heldTypes().empty());
}

// Where nothing holds the machine awake, Keep Awake shows itself off with the reason, never on.
TEST_F(KeepAwakeControllerTest, WhereNothingHoldsTheMachineAwakeKeepAwakeIsOffWithTheReason) {
    auto controller = makeController();
    controller->start();
    QSignalSpy refusalSpy(controller.get(), &KeepAwakeController::refusalChanged);
    host.power.refusesAssertions = true;
    host.power.refusal = {host::PowerRefusal::nothingAnswers, "logind: no system bus"};
    // The attempt to hold is made inside startSession(), so the session is already over when the
    // call returns.
    controller->startSession(0);
    EXPECT_EQ(controller->session(), std::nullopt) << "a session nothing holds is not shown running";
    EXPECT_EQ(controller->reason(), std::nullopt);
    EXPECT_FALSE(controller->isHolding());
    EXPECT_EQ(controller->refusal(), host::PowerRefusal::nothingAnswers);
    EXPECT_EQ(refusalSpy.count(), 1);
    // Clearing a record leaves an empty text in the row. An absent row, by contrast, means that
    // nothing was ever stored.
    EXPECT_EQ(record(), "") << "nothing is carried over to the next start";
    const std::vector<std::string> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "error: power assertion refused: logind: no system bus"),
              lines.end());
    EXPECT_EQ(lines.back(), "session stopped: nothing holds the computer awake");
    EXPECT_FALSE(KeepAwakeController::refusalText(host::PowerRefusal::nothingAnswers).isEmpty());
    EXPECT_NE(KeepAwakeController::refusalText(host::PowerRefusal::nothingAnswers),
              KeepAwakeController::refusalText(host::PowerRefusal::refused));

    // A listed application is tried again at each decision, and off until a hold takes.
    changeSettings([](AppSettings& s) { s.keepAwakeApps = {"org.example.Editor"}; });
    host.workspace.launch("org.example.Editor");
    host.mainQueue.runUntilIdle();
    // The application is listed and running, yet the reason stays empty, because a reason is shown
    // only while a hold backs it.
    EXPECT_EQ(controller->reason(), std::nullopt);
    // Lifting the refusal tells the controller nothing by itself; the battery change on the next
    // line is what makes it decide again.
    host.power.refusesAssertions = false;
    host.power.setInternalBattery(80, false); // any power-source change leads to a decision
    EXPECT_TRUE(controller->isHolding());
    EXPECT_EQ(controller->reason(), KeepAwakeReason::app("org.example.Editor"));
    EXPECT_EQ(controller->refusal(), std::nullopt) << "a hold that takes clears the reason shown";
    EXPECT_EQ(logLines().back(), "holding display awake");
}

// A hold the desktop said yes to and then did not keep (KDE's PowerDevil takes one seconds later)
// is told: Keep Awake says why and tries again, holding through the next way where there is one and
// showing itself off where there is none.
TEST_F(KeepAwakeControllerTest, AHoldTheDesktopDidNotKeepIsToldAndTriedAgain) {
    auto controller = makeController();
    controller->start();
    controller->startSession(0);
    ASSERT_EQ(host.power.heldAssertions().size(), 1u);
    // With refusesAssertions still false, this only supplies the explanation for the loss; a new
    // assertion will be granted.
    host.power.refusal = {host::PowerRefusal::refused,
                          "PowerDevil: answered, but lists no inhibition of ours"};
    host.power.loseAssertion(host.power.heldAssertions().front().id);
    // Checked before the queue runs: the loss is reported at once, but the new attempt is queued.
    // Running the queue first would already have cleared the refusal.
    EXPECT_EQ(controller->refusal(), host::PowerRefusal::refused);
    const std::vector<std::string> lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "error: power assertion lost: PowerDevil: answered, but lists no inhibition of ours"),
              lines.end());
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(controller->isHolding()) << "held again through the next way";
    EXPECT_EQ(host.power.heldAssertions().size(), 1u);
    EXPECT_EQ(controller->refusal(), std::nullopt);

    // Lost again, with nothing left to hold it: the session is off, with the reason.
    host.power.refusesAssertions = true;
    // This time the queued attempt is refused as well, so the session ends and the refusal stays
    // visible.
    host.power.loseAssertion(host.power.heldAssertions().front().id);
    host.mainQueue.runUntilIdle();
    EXPECT_FALSE(controller->isHolding());
    EXPECT_EQ(controller->session(), std::nullopt);
    EXPECT_EQ(controller->refusal(), host::PowerRefusal::refused);
    host.power.refusesAssertions = false;
}

// A new session is a new try, and the reason shown goes with it.
TEST_F(KeepAwakeControllerTest, ANewSessionIsANewTry) {
    auto controller = makeController();
    controller->start();
    host.power.refusesAssertions = true;
    controller->startSession(15);
    // The test sets no refusal of its own, so this is the kind the simulated power gives when told
    // only to refuse.
    EXPECT_EQ(controller->refusal(), host::PowerRefusal::refused);
    host.power.refusesAssertions = false;
    controller->startSession(15);
    EXPECT_TRUE(controller->session());
    EXPECT_TRUE(controller->isHolding());
    EXPECT_EQ(controller->refusal(), std::nullopt);
}

// Follows one timed session from start to end, including the order of its log lines and the
// absence of leftover waits.
TEST_F(KeepAwakeControllerTest, ATimedSessionEndsOnTimeAndClearsItsRecord) {
    auto controller = makeController();
    QSignalSpy sessionSpy(controller.get(), &KeepAwakeController::sessionChanged);
    controller->start();
    const Date started = now();
    controller->startSession(15);
    EXPECT_EQ(controller->session(), KeepAwakeSession{started.addingSeconds(15 * minute)});
    // The row holds the boot identity, a bar and the end as a whole second: a start at second 1000
    // gives an end of 1900. The cast drops fractions while the controller rounds them up, so this
    // expectation needs a clock that stands on a whole second.
    EXPECT_EQ(record(),
              boot() + "|" + std::to_string(static_cast<std::int64_t>(started.secondsSince1970) + 900));
    EXPECT_EQ(logLines().front(), "session started for 15 min");

    // Stops at 899 of 900 seconds, so the next step of one second shows that the session ends
    // exactly on time, neither early nor late.
    host.mainQueue.advance(15 * minute - 1);
    EXPECT_TRUE(controller->session());
    host.mainQueue.advance(1);
    EXPECT_FALSE(controller->session());
    // One signal for the start and one for the end.
    EXPECT_EQ(sessionSpy.count(), 2);
    EXPECT_EQ(record(), "");
    EXPECT_FALSE(controller->isHolding());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"session started for 15 min", "holding display awake",
                                                    "session ended: time is up", "released"}));
    // A wait left behind here could end a later session too early.
    EXPECT_EQ(host.mainQueue.pendingCount(), 0u);
}

TEST_F(KeepAwakeControllerTest, AListedApplicationKeepsTheHoldWhenTheSessionEnds) {
    settings.keepAwakeApps = {"org.example.Editor"};
    host.workspace.launch("org.example.Editor");
    auto controller = makeController();
    // The application is already running, so the hold begins here; the session started next only
    // takes over as the reason.
    controller->start();
    controller->startSession(15);
    host.mainQueue.advance(15 * minute);
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(controller->reason(), KeepAwakeReason::app("org.example.Editor"));
    EXPECT_TRUE(controller->isHolding());
    EXPECT_EQ(host.power.createCount(), 1) << "held all along, never renewed";
}

TEST_F(KeepAwakeControllerTest, ANewSessionReplacesTheWaitOfTheOldOne) {
    auto controller = makeController();
    controller->start();
    controller->startSession(60);
    host.mainQueue.advance(5 * minute);
    // The first session had 55 minutes left. Were its wait kept, two would be pending and the old
    // one could still fire during a later session.
    controller->startSession(15);
    EXPECT_EQ(host.mainQueue.pendingCount(), 1u) << "one wait at a time";
    host.mainQueue.advance(15 * minute - 1);
    EXPECT_TRUE(controller->session());
    host.mainQueue.advance(1);
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(host.mainQueue.pendingCount(), 0u);

    // A session until turned off needs no wait; starting it again changes nothing but the log.
    controller->startSession(0);
    // The second start is logged like the first, but it neither adds an assertion nor begins a
    // wait.
    controller->startSession(0);
    EXPECT_EQ(host.mainQueue.pendingCount(), 0u);
    EXPECT_EQ(host.power.heldAssertions().size(), 1u);
    const auto lines = logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "session started for 0 min"), 2);
}

// Covers both outcomes of a wake: the end has passed during the sleep, or some time is still left.
TEST_F(KeepAwakeControllerTest, ATimedSessionEndsAcrossASystemSleep) {
    auto controller = makeController();
    controller->start();
    controller->startSession(15);
    host.mainQueue.advance(5 * minute);
    // 5 minutes awake and 20 asleep make 25, past the end at 15. The session is ended by checking
    // the clock on waking, not by the wait running out.
    host.clock.sleep(20 * minute); // the machine sleeps past the end
    host.power.fireWake();
    host.mainQueue.runUntilIdle();
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(logLines()[2], "session ended: time is up");

    // A wake before the end starts the wait afresh for the rest of the time.
    controller->startSession(15);
    host.clock.sleep(5 * minute);
    host.power.fireWake();
    EXPECT_EQ(host.mainQueue.pendingCount(), 1u);
    // Of 15 minutes 5 were slept away, which leaves 10. The remainder is a difference of
    // floating-point times, hence the tolerance.
    EXPECT_NEAR(host.mainQueue.secondsUntilNext(), 10 * minute, 1e-6);
    host.mainQueue.advance(10 * minute);
    EXPECT_FALSE(controller->session());
}

// The second argument of setInternalBattery() says whether the machine runs on the battery; the
// floor counts only when it does.
TEST_F(KeepAwakeControllerTest, TheBatteryFloorEndsTheSessionAndBlocksTheTriggers) {
    settings.keepAwakeApps = {"org.example.Editor"};
    settings.keepAwakeBatteryMinimumPercent = 20;
    host.power.setInternalBattery(50, true);
    host.workspace.launch("org.example.Editor");
    auto controller = makeController();
    controller->start();
    controller->startSession(0);
    EXPECT_TRUE(controller->isHolding());

    // The comparison includes the floor itself, so 20 percent with a floor of 20 already ends the
    // session.
    host.power.setInternalBattery(20, true); // at the floor
    EXPECT_FALSE(controller->session());
    EXPECT_FALSE(controller->reason()) << "not even for a running listed application";
    EXPECT_FALSE(controller->isHolding());
    EXPECT_EQ(record(), "");
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "session ended: battery low"), lines.end());

    // On the charger the ended session stays ended, but the listed application holds again.
    host.power.setInternalBattery(20, false);
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(controller->reason(), KeepAwakeReason::app("org.example.Editor"));
    EXPECT_TRUE(controller->isHolding());

    // A floor of 0 never applies.
    changeSettings([](AppSettings& s) { s.keepAwakeBatteryMinimumPercent = 0; });
    host.power.setInternalBattery(1, true);
    // At 1 percent on battery any floor of 1 or more would end this session; 0 switches the check
    // off.
    controller->startSession(0);
    EXPECT_TRUE(controller->session());
}

// The observer count shows when the controller subscribes to power-source changes: while a session
// runs or an application is listed.
TEST_F(KeepAwakeControllerTest, ThePowerSourcesAreFollowedOnlyWhileTheBatteryCanMatter) {
    settings.keepAwakeBatteryMinimumPercent = 20;
    host.power.setInternalBattery(50, true);
    auto controller = makeController();
    controller->start();
    EXPECT_EQ(host.power.powerSourceObserverCount(), 0u) << "no session, no listed application";

    controller->startSession(0);
    EXPECT_EQ(host.power.powerSourceObserverCount(), 1u);
    host.power.setInternalBattery(10, true);
    EXPECT_FALSE(controller->session()) << "the battery's fall is heard during a session";
    // The fall to 10 percent ends the session, and with no application listed the controller
    // unsubscribes while handling that very change.
    EXPECT_EQ(host.power.powerSourceObserverCount(), 0u);

    changeSettings([](AppSettings& s) { s.keepAwakeApps = {"org.example.Editor"}; });
    // Listing is enough; the application is not running here, but it could start at any time.
    EXPECT_EQ(host.power.powerSourceObserverCount(), 1u);
    changeSettings([](AppSettings& s) { s.keepAwakeApps.clear(); });
    EXPECT_EQ(host.power.powerSourceObserverCount(), 0u);
}

TEST_F(KeepAwakeControllerTest, TheWorkspaceIsAskedOnlyWhenApplicationsAreListed) {
    auto controller = makeController();
    controller->start();
    controller->startSession(0);
    host.workspace.launch("org.example.Editor");
    // Neither the session nor the launch causes a query while the list is empty.
    EXPECT_EQ(host.workspace.runningApplicationsQueries(), 0);
    changeSettings([](AppSettings& s) { s.keepAwakeApps = {"org.example.Editor"}; });
    // Listing the application leads to a single query, needed because it was launched before the
    // controller had any interest in it.
    EXPECT_EQ(host.workspace.runningApplicationsQueries(), 1);
}

TEST_F(KeepAwakeControllerTest, PowerOffAndStoppingEndTheSession) {
    auto controller = makeController();
    controller->start();
    // Later compared with the count after stopSession(), so queries made before this point do not
    // matter.
    const int queriesBefore = host.workspace.runningApplicationsQueries();
    host.log.clear();

    // Nothing runs: stopping changes, writes and logs nothing.
    controller->stopSession();
    // Accepts an absent row as well as an empty one, since both mean that no session is stored.
    EXPECT_FALSE(record().has_value() && !record()->empty());
    EXPECT_TRUE(logLines().empty());
    EXPECT_EQ(host.workspace.runningApplicationsQueries(), queriesBefore);

    controller->toggleSession(); // the settings' length: until turned off
    EXPECT_EQ(controller->session(), KeepAwakeSession{});
    // A dash takes the place of the end second when the session has no end.
    EXPECT_EQ(record(), boot() + "|-");
    host.power.firePowerOff();
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(record(), "");
    EXPECT_FALSE(controller->isHolding());
    // The log was cleared above, so index 2 follows the start of the session and the taking of the
    // hold. Ending at power off is logged like a stop by the user.
    EXPECT_EQ(logLines()[2], "session stopped");

    // Written without notifying the controller: toggleSession() reads the length when it is
    // called.
    settings.keepAwakeMinutes = 30;
    controller->toggleSession();
    EXPECT_EQ(controller->session(), KeepAwakeSession{now().addingSeconds(30 * minute)});
    controller->toggleSession();
    EXPECT_FALSE(controller->session());
}

TEST_F(KeepAwakeControllerTest, ASessionOfThisBootIsCarriedOverARestart) {
    // A session started at any instant ends at a fractional second.
    host.clock.setNow(now().addingSeconds(0.25));
    const double end = now().secondsSince1970 + 15 * minute;
    {
        // Leaving this block destroys the first controller, which releases its hold but must leave
        // the row in place; a destructor that cleared it would leave the second controller nothing
        // to resume.
        auto first = makeController();
        first->start();
        first->startSession(15);
        // The process ends without stopping the session.
    }
    // Five minutes pass with no controller alive. The stored end is a point in time and not a
    // remaining length, so they count against the session.
    host.mainQueue.advance(5 * minute);
    host.log.clear();
    auto controller = makeController();
    controller->start();
    ASSERT_TRUE(controller->session());
    // Rounding up means that a restart can lengthen the session by less than a second but never
    // shorten it.
    EXPECT_EQ(controller->session()->endsAt, Date::fromSecondsSince1970(std::ceil(end)))
        << "the same end, rounded up to the whole second";
    EXPECT_EQ(record(), boot() + "|" + std::to_string(static_cast<std::int64_t>(std::ceil(end))));
    EXPECT_TRUE(controller->isHolding());
    EXPECT_EQ(logLines(), (std::vector<std::string>{"session carried on after Corvella started again",
                                                    "holding display awake"}));
    host.mainQueue.advance(10 * minute);
    EXPECT_TRUE(controller->session()) << "three quarters of a second are left";
    // Passes the rounded end: in the example above the clock goes from 1900.25 to 1901.25.
    host.mainQueue.advance(1);
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(record(), "");
}

// A record is resumed only if its boot identity matches and its end is a usable time still to
// come. The texts break these rules in turn: another boot, an end one second ago, ends that are
// not finite or far too large for a whole second, no separator at all, and a future end under a
// foreign boot.
TEST_F(KeepAwakeControllerTest, AStaleOrDamagedRecordIsClearedNotResumed) {
    const std::string future = std::to_string(static_cast<std::int64_t>(now().secondsSince1970) + 600);
    const std::string past = std::to_string(static_cast<std::int64_t>(now().secondsSince1970) - 1);
    for (const std::string& text : {std::string("1|-"), boot() + "|" + past, boot() + "|inf", boot() + "|nan",
                                    boot() + "|1e300", std::string("garbage"), "0|" + future}) {
        SCOPED_TRACE(text);
        storeRecord(text);
        // A fresh controller for each text, because the record is read in start(); it is gone
        // again before the next text is stored.
        auto controller = makeController();
        controller->start();
        EXPECT_FALSE(controller->session());
        EXPECT_FALSE(controller->isHolding());
        // The bad row is emptied too, so the next start does not meet it again.
        EXPECT_EQ(record(), "");
    }
}

TEST_F(KeepAwakeControllerTest, ARecordThatCannotBeReadIsLoggedAndNothingIsResumed) {
    storeRecord(boot() + "|-");
    // The row itself is good and would be resumed. Moving the table away makes the read fail,
    // which is a different case from finding no record.
    test::execute(*queue, "ALTER TABLE app_settings RENAME TO app_settings_away");
    auto controller = makeController();
    controller->start();
    test::execute(*queue, "ALTER TABLE app_settings_away RENAME TO app_settings");
    EXPECT_FALSE(controller->session());
    const auto lines = logLines();
    ASSERT_FALSE(lines.empty());
    // Only the beginning is compared, since the rest is the message of the failed read.
    EXPECT_TRUE(lines.front().starts_with("error: the stored session could not be read: ")) << lines.front();
}

TEST_F(KeepAwakeControllerTest, WithoutARecordTheStartWritesNothing) {
    auto controller = makeController();
    controller->start();
    // The row must stay absent, not merely empty: a start with nothing to clear makes no write.
    EXPECT_FALSE(record().has_value());
    EXPECT_FALSE(controller->session());

    // An empty row is what a finished session leaves behind, and it counts as no record.
    storeRecord("");
    auto again = makeController();
    again->start();
    EXPECT_EQ(record(), "");
    again->startSession(15);
    EXPECT_NE(record(), "") << "a session is still stored";
}

TEST_F(KeepAwakeControllerTest, WithoutABootIdentityNothingIsResumedOrStored) {
    // The zero matters: if a missing boot identity were treated as 0, this record would seem to
    // match and be resumed.
    storeRecord("0|-");
    host.power.boot.reset();
    auto controller = makeController();
    controller->start();
    EXPECT_FALSE(controller->session());
    EXPECT_EQ(record(), "");
    controller->startSession(0);
    EXPECT_TRUE(controller->session()) << "the session works in memory";
    // The row was emptied at start and stays so, because a session stored without a boot identity
    // could not be tied to this boot later.
    EXPECT_EQ(record(), "");
}

TEST_F(KeepAwakeControllerTest, UnderATestHarnessTheRecordIsNeverTouched) {
    // A record that would be resumed under normal conditions, so both reading it and overwriting
    // it would show.
    storeRecord(boot() + "|-");
    auto controller = makeController(/*keepsRecord=*/false);
    controller->start();
    EXPECT_FALSE(controller->session());
    controller->startSession(15);
    controller->stopSession();
    // Neither the start of a session nor its stop has changed the planted text.
    EXPECT_EQ(record(), boot() + "|-");
}

TEST_F(KeepAwakeControllerTest, WithoutADatabaseSessionsLiveInMemory) {
    auto controller = makeController(true, /*withDatabase=*/false);
    controller->start();
    controller->startSession(15);
    EXPECT_TRUE(controller->session());
    // Reads the fixture's own database, which this controller was never given.
    EXPECT_FALSE(record().has_value());
    host.mainQueue.advance(15 * minute);
    EXPECT_FALSE(controller->session());
}

// Checks the static batteryLevel() on its own, without building a controller. It gives the charge
// in percent and whether the machine runs on the battery.
TEST_F(KeepAwakeControllerTest, TheBatteryIsTheFirstInternalBatteryWithCapacities) {
    using Source = host::PowerSourceDescription;
    const std::string internal(Source::internalBatteryType);
    const std::string onBattery(Source::batteryPowerState);
    const std::string onMains(Source::acPowerState);
    struct Case {
        const char* name;
        // Absent means that the host gave no information, as opposed to an empty list; both lead
        // to no level.
        std::optional<std::vector<Source>> sources;
        std::optional<BatteryLevel> expected;
    };
    // The level is current divided by maximum capacity: 1500 of 6000 is 25 percent. A source
    // without a state counts as not on battery. The expected third is written as a division
    // followed by the multiplication, because another order could round differently in the last
    // bit. Sources that are not internal batteries, lack a capacity or have a maximum of 0 are
    // passed over, the last of which also avoids a division by zero.
    const std::vector<Case> cases{
        {"no information", std::nullopt, std::nullopt},
        {"no sources", std::vector<Source>{}, std::nullopt},
        {"on battery", std::vector{Source{internal, 1500, 6000, onBattery, "b"}}, BatteryLevel{25, true}},
        {"on the charger", std::vector{Source{internal, 6000, 6000, onMains, "b"}}, BatteryLevel{100, false}},
        {"no state", std::vector{Source{internal, 1, 3, std::nullopt, "b"}},
         BatteryLevel{1.0 / 3.0 * 100, false}},
        {"a UPS is not the battery",
         std::vector{Source{"UPS", 10, 100, onBattery, "u"}, Source{internal, 50, 100, onBattery, "b"}},
         BatteryLevel{50, true}},
        {"skips a battery without capacities",
         std::vector{Source{internal, std::nullopt, 100, onBattery, "a"},
                     Source{internal, 30, 0, onBattery, "b"}, Source{internal, 70, 100, onMains, "c"}},
         BatteryLevel{70, false}},
        {"no type", std::vector{Source{std::nullopt, 50, 100, onBattery, "x"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Names the table row in a failure message, since the expectation line is the same for all
        // cases.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeepAwakeController::batteryLevel(c.sources), c.expected);
    }
}
