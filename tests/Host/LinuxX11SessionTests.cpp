#include "Host/Linux/LinuxX11Session.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

using namespace corvella;

TEST(LinuxX11SessionTest, ReachableWhileTheServerIsThereAndNotAfter) {
    auto server = std::make_unique<test::PrivateXServer>();
    if (server->name().empty())
        GTEST_SKIP() << "Xvfb is not installed or did not start";
    const std::string name = server->name();
    test::ScopedEnvironment wayland("WAYLAND_DISPLAY", std::nullopt);
    test::ScopedEnvironment sessionType("XDG_SESSION_TYPE", std::nullopt);
    {
        test::ScopedEnvironment display("DISPLAY", name);
        EXPECT_TRUE(host::isReachableX11Session());
        EXPECT_TRUE(host::isReachableX11Session()) << "asked again over the connection kept";

        // A Wayland session, or no display named: not reachable, whatever is kept.
        for (const auto& [variable, value] :
             std::vector<std::pair<const char*, std::optional<std::string>>>{{"WAYLAND_DISPLAY", "wayland-0"},
                                                                             {"XDG_SESSION_TYPE", "wayland"},
                                                                             {"DISPLAY", std::nullopt}}) {
            test::ScopedEnvironment changed(variable, value);
            EXPECT_FALSE(host::isReachableX11Session()) << variable;
        }
        EXPECT_TRUE(host::isReachableX11Session());

        // Another display named: that one is asked.
        test::ScopedEnvironment other("DISPLAY", std::string(test::unreachableDisplayName));
        EXPECT_FALSE(host::isReachableX11Session());
    }

    // The server ends: the connection kept breaks and no new one can be made.
    test::ScopedEnvironment display("DISPLAY", name);
    EXPECT_TRUE(host::isReachableX11Session());
    server.reset();
    EXPECT_TRUE(test::waitFor([] { return !host::isReachableX11Session(); }, 5000));
    EXPECT_FALSE(host::isReachableX11Session());
}
