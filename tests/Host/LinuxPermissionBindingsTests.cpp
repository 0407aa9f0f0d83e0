// The Accessibility and Screen Recording answers of the Linux bindings: granted on a reachable X11
// session (a private Xvfb here), not granted under Wayland or without a display.
#include "Host/Linux/X11/LinuxAccessibility.h"
#include "Host/Linux/X11/LinuxScreenCapture.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace corvella;
using test::ScopedEnvironment;

namespace {

using Session = test::ScopedSession;

// What the two bindings answer now: trusted, trusted when asked with a prompt, screen capture
// allowed, and allowed when requested.
std::vector<bool> answers() {
    host::LinuxAccessibility accessibility;
    host::LinuxScreenCapture screenCapture(test::simulatedHost().mainQueue);
    return {accessibility.isProcessTrusted(), accessibility.isProcessTrustedWithPrompt(true),
            screenCapture.preflight(), screenCapture.request()};
}

const std::vector<bool> granted{true, true, true, true};
const std::vector<bool> notGranted{false, false, false, false};

} // namespace

TEST(LinuxPermissionBindingsTest, WithoutAReachableX11DisplayNeitherIsGranted) {
    // No display at all, an empty name, and a name that reaches no X server.
    for (const std::optional<std::string>& display :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>(test::unreachableDisplayName)}) {
        SCOPED_TRACE(display.value_or("<unset>"));
        Session session(display, std::nullopt, "x11");
        EXPECT_EQ(answers(), notGranted);
    }
}

TEST(LinuxPermissionBindingsTest, GrantedOnAReachableX11SessionAndNotUnderWaylandOrOnceTheServerIsGone) {
    std::optional<test::PrivateXServer> server(std::in_place);
    if (server->name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const std::string display = server->name();

    for (const std::optional<std::string>& type :
         {std::optional<std::string>("x11"), std::optional<std::string>(),
          std::optional<std::string>("tty")}) {
        SCOPED_TRACE(type.value_or("<unset>"));
        Session session(display, std::nullopt, type);
        EXPECT_EQ(answers(), granted);
    }
    // A Wayland session reaches an X server too (for older programs), but its windows are not there.
    {
        Session session(display, "wayland-0", "wayland");
        EXPECT_EQ(answers(), notGranted);
    }
    {
        Session session(display, "wayland-0", std::nullopt);
        EXPECT_EQ(answers(), notGranted);
    }
    {
        Session session(display, std::nullopt, "wayland");
        EXPECT_EQ(answers(), notGranted);
    }

    Session session(display, std::nullopt, "x11");
    server.reset();
    // The shared connection learns that the server closed it from its reader thread.
    EXPECT_TRUE(test::waitFor([] { return answers() == notGranted; }, 5000));
    EXPECT_EQ(answers(), notGranted);
}
