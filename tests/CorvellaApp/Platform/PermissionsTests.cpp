/*
 * Drives the permissions model and the Stage Manager reader against a simulated host, so no real
 * prompt, settings pane or waiting is involved. A test sets the host's grants, builds the model,
 * moves the main queue's time forward, and then checks the held answers, the change signals and
 * the work still queued. The model holds what it last read, so a grant altered in the simulation
 * stays unseen until a poll or a refresh reads it. The Stage Manager test works the same way on
 * stored preference values.
 */
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <iterator>
#include <string>

using namespace corvella;

namespace {

// Both strings are compared whole with what the model opens, so any change to an address there has
// to be made here too.
const std::string accessibilityPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
const std::string screenCapturePane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

class PermissionsTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    // The model reads both grants while it is being built: with both set it does not poll at all,
    // and with one missing it polls from the start. Set the simulated grants before calling this.
    std::unique_ptr<Permissions> make() {
        return std::make_unique<Permissions>(Permissions::Dependencies{sim.accessibility, sim.screenCapture,
                                                                       sim.systemSettings, sim.mainQueue});
    }
};

} // namespace

TEST_F(PermissionsTest, AGrantIsSeenAtTheNextPollAndThePollStopsOnceBothAreGranted) {
    sim.screenCapture.granted = true;
    auto permissions = make();
    EXPECT_FALSE(permissions->accessibility());
    EXPECT_TRUE(permissions->isPolling());
    QSignalSpy changes(permissions.get(), &Permissions::accessibilityChanged);

    sim.accessibility.trusted = true;
    // The first poll comes 2 after the model is built: at 1.9 the new trust is still unseen, and
    // the further 0.1 reaches it.
    sim.mainQueue.advance(1.9);
    EXPECT_FALSE(permissions->accessibility());
    sim.mainQueue.advance(0.1);
    EXPECT_TRUE(permissions->accessibility());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(permissions->isPolling());
    // Once stopped, the poll leaves nothing queued, not even a last round that would find both
    // granted.
    EXPECT_EQ(sim.mainQueue.pendingCount(), 0u);
}

TEST_F(PermissionsTest, ARevokeIsUnseenUntilRefreshAndThenThePollRestarts) {
    sim.accessibility.trusted = true;
    sim.screenCapture.granted = true;
    auto permissions = make();
    EXPECT_FALSE(permissions->isPolling());
    QSignalSpy changes(permissions.get(), &Permissions::screenRecordingChanged);

    sim.screenCapture.granted = false;
    // With both granted no poll is queued, so even 60 on the queue's clock leaves the old answer
    // standing.
    sim.mainQueue.advance(60);
    EXPECT_TRUE(permissions->screenRecording());

    // Coming to the front reads the grants at once, without the queue having to run.
    permissions->applicationDidBecomeActive();
    EXPECT_FALSE(permissions->screenRecording());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(permissions->isPolling());

    // A refresh that finds nothing new tells no observer, and the one poll keeps going.
    permissions->refresh();
    sim.mainQueue.advance(2);
    EXPECT_EQ(changes.count(), 1);
    // Exactly one entry is left: the poll queued its next round, and the extra refresh did not put
    // a second one beside it.
    EXPECT_EQ(sim.mainQueue.pendingCount(), 1u);
}

TEST_F(PermissionsTest, RequestingAccessibilityOpensThePaneOnlyWhenNotTrusted) {
    sim.accessibility.trusted = true;
    auto permissions = make();
    permissions->requestAccessibility();
    EXPECT_EQ(sim.accessibility.promptCount, 0);
    EXPECT_TRUE(sim.systemSettings.openedPanes.empty());

    // No refresh has run since the model was built with trust granted. The prompt below therefore
    // shows that a request asks the host itself and does not rely on the held answer.
    sim.accessibility.trusted = false;
    permissions->requestAccessibility();
    EXPECT_EQ(sim.accessibility.promptCount, 1);
    EXPECT_EQ(sim.systemSettings.openedPanes, std::vector<std::string>{accessibilityPane});
}

TEST_F(PermissionsTest, TrustGrantedAtThePromptIsSeenAtTheNextPoll) {
    sim.screenCapture.granted = true;
    sim.accessibility.grantOnPrompt = true;
    auto permissions = make();
    QSignalSpy changes(permissions.get(), &Permissions::accessibilityChanged);

    // The prompt answers with the trust from before it, so the pane opens too; the request
    // refreshes nothing itself.
    permissions->requestAccessibility();
    EXPECT_EQ(sim.accessibility.promptCount, 1);
    EXPECT_EQ(sim.systemSettings.openedPanes, std::vector<std::string>{accessibilityPane});
    EXPECT_FALSE(permissions->accessibility());
    EXPECT_EQ(changes.count(), 0);

    sim.mainQueue.advance(2);
    EXPECT_TRUE(permissions->accessibility());
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(PermissionsTest, RequestingScreenRecordingOpensItsPaneAfterTheContentQuery) {
    auto permissions = make();
    permissions->requestScreenRecording();
    EXPECT_EQ(sim.screenCapture.queryCount, 1);
    // The query is held open until finishQueries(), which shows that the pane waits for its end
    // and not merely for its start.
    EXPECT_TRUE(sim.systemSettings.openedPanes.empty());
    sim.screenCapture.finishQueries();
    EXPECT_EQ(sim.systemSettings.openedPanes, std::vector<std::string>{screenCapturePane});

    // Granted at once: only a refresh, no query and no pane.
    sim.screenCapture.granted = true;
    permissions->requestScreenRecording();
    EXPECT_TRUE(permissions->screenRecording());
    EXPECT_EQ(sim.screenCapture.queryCount, 1);
    EXPECT_EQ(sim.systemSettings.openedPanes.size(), 1u);
}

TEST_F(PermissionsTest, AContentQueryThatFinishesAfterThePermissionsAreGoneOpensNoPane) {
    auto permissions = make();
    permissions->requestScreenRecording();
    // The query's completion outlives the object that asked for it, so it must notice that the
    // object is gone before acting.
    permissions.reset();
    sim.screenCapture.finishQueries();
    EXPECT_TRUE(sim.systemSettings.openedPanes.empty());
}

TEST(StageManagerTest, OnlyABooleanValueTurnsItOn) {
    host::SimulatedHost& sim = test::simulatedHost();
    const std::pair<std::string, std::string> key{"com.apple.WindowManager", "GloballyEnabled"};
    StageManager stageManager(sim.systemSettings);
    EXPECT_FALSE(stageManager.isOn());
    QSignalSpy changes(&stageManager, &StageManager::isOnChanged);

    // An empty `stored` removes the key, which is a different case from a stored false; both must
    // read as off. The text "1" and the number 1 are off as well, since neither is converted to a
    // boolean.
    struct Case {
        std::optional<PropertyValue> stored;
        bool on;
    };
    const Case cases[] = {
        {PropertyValue(true), true},   {PropertyValue(true), true}, {PropertyValue("1"), false},
        {PropertyValue(1), false},     {PropertyValue(true), true}, {std::nullopt, false},
        {PropertyValue(false), false},
    };
    for (std::size_t step = 0; step < std::size(cases); ++step) {
        SCOPED_TRACE("step " + std::to_string(step + 1));
        const Case& c = cases[step];
        if (c.stored)
            sim.systemSettings.values[key] = *c.stored;
        else
            sim.systemSettings.values.erase(key);
        // The steps build on each other: the reader keeps its state from one to the next, and the
        // signal count after the loop depends on their order.
        EXPECT_EQ(stageManager.refresh(), c.on);
        EXPECT_EQ(stageManager.isOn(), c.on);
    }
    EXPECT_EQ(changes.count(), 4); // on, off, on, off: repeating a value tells nobody
    EXPECT_EQ(sim.systemSettings.synchronized.back(), "com.apple.WindowManager");
}
