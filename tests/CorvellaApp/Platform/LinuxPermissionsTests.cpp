// The permissions model over the Linux bindings: both granted on a reachable X11 session (a private
// Xvfb here), neither without a display; what each binding answers in each session is tested with
// the host.
#include "CorvellaApp/Platform/Permissions.h"
#include "Host/Linux/LinuxSystemSettings.h"
#include "Host/Linux/X11/LinuxAccessibility.h"
#include "Host/Linux/X11/LinuxScreenCapture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace corvella;
using test::ScopedEnvironment;

namespace {

using Session = test::ScopedSession;

class LinuxPermissionsTest : public ::testing::Test {
protected:
    std::unique_ptr<Permissions> makePermissions() {
        return std::make_unique<Permissions>(
            Permissions::Dependencies{accessibility, screenCapture, settings, sim.mainQueue});
    }

    host::SimulatedHost& sim = test::simulatedHost();
    host::LinuxAccessibility accessibility;
    host::LinuxScreenCapture screenCapture{sim.mainQueue};
    host::LinuxSystemSettings settings;
};

} // namespace

TEST_F(LinuxPermissionsTest, WithoutAReachableX11DisplayNeitherIsGranted) {
    Session session(std::nullopt, std::nullopt, std::nullopt);
    auto permissions = makePermissions();
    EXPECT_FALSE(permissions->accessibility());
    EXPECT_FALSE(permissions->screenRecording());
    EXPECT_TRUE(permissions->isPolling());
    // Asking changes nothing: there is no prompt and no settings pane to open, and the content
    // query still finishes.
    permissions->requestAccessibility();
    permissions->requestScreenRecording();
    sim.mainQueue.runUntilIdle();
    EXPECT_FALSE(permissions->accessibility());
    EXPECT_FALSE(permissions->screenRecording());
    EXPECT_TRUE(permissions->isPolling());
}

TEST_F(LinuxPermissionsTest, GrantedOnAReachableX11SessionAndNotOnceTheServerIsGone) {
    std::optional<test::PrivateXServer> server(std::in_place);
    if (server->name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const std::string display = server->name();

    Session session(display, std::nullopt, "x11");
    auto permissions = makePermissions();
    EXPECT_TRUE(permissions->accessibility());
    EXPECT_TRUE(permissions->screenRecording());
    // With both granted there is nothing to poll for.
    EXPECT_FALSE(permissions->isPolling());
    EXPECT_EQ(sim.mainQueue.pendingCount(), 0u);
    // Requests while granted neither open a pane nor start a content query.
    permissions->requestAccessibility();
    permissions->requestScreenRecording();
    EXPECT_EQ(sim.mainQueue.pendingCount(), 0u);

    // The X server goes away: the next refresh finds both missing and the poll starts again.
    QSignalSpy accessibilityChanges(permissions.get(), &Permissions::accessibilityChanged);
    QSignalSpy screenRecordingChanges(permissions.get(), &Permissions::screenRecordingChanged);
    server.reset();
    // The shared connection learns that the server closed it from its reader thread.
    EXPECT_TRUE(test::waitFor([&] {
        permissions->refresh();
        return !permissions->accessibility();
    }, 5000));
    permissions->refresh();
    EXPECT_FALSE(permissions->accessibility());
    EXPECT_FALSE(permissions->screenRecording());
    EXPECT_EQ(accessibilityChanges.count(), 1);
    EXPECT_EQ(screenRecordingChanges.count(), 1);
    EXPECT_TRUE(permissions->isPolling());
}
