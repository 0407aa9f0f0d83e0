// Which window has the focus, on a private Xvfb started by the test (skipped when Xvfb is not
// installed). The test's own client stands in for the window manager: it names each window's
// process and moves _NET_ACTIVE_WINDOW.
#include "Host/Linux/X11/LinuxAccessibility.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <QTest>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
// After the X headers, which must come after Qt's.
#include "tests/support/WindowManagerStandIn.h"

#include <string>
#include <vector>

using namespace corvella::host;
using corvella::test::PrivateXDisplay;
using corvella::test::ScopedEnvironment;

TEST(LinuxAccessibilityOnX11Test, ObserversLearnWhichWindowOfTheirProcessGetsTheFocus) {
    PrivateXDisplay server;
    if (!server.started())
        GTEST_SKIP() << "Xvfb is not installed";
    const ScopedEnvironment session("XDG_SESSION_TYPE", std::nullopt);
    corvella::test::WindowManagerStandIn manager(server.name());
    ASSERT_TRUE(manager.ok());
    const Window mail = manager.window(4242);
    const Window notes = manager.window(4343);
    manager.activate(mail);

    std::vector<std::pair<AXElement, std::string>> seen;
    LinuxAccessibility accessibility;
    EXPECT_FALSE(accessibility.hasWindowNumberLookup());
    const auto observer = accessibility.createObserver(
        4343, [&](const AXElement& element, const std::string& name) { seen.emplace_back(element, name); });
    ASSERT_TRUE(observer);
    EXPECT_TRUE(accessibility.hasWindowNumberLookup());
    const AXElement app = accessibility.applicationElement(4343);
    EXPECT_TRUE(accessibility.addNotification(*observer, app, "AXFocusedWindowChanged"));
    EXPECT_EQ(accessibility.addNotification(*observer, app, "AXTitleChanged"),
              axFailed(AXError::notificationUnsupported));
    EXPECT_EQ(accessibility.copyAttributeValue(app, "AXFocusedWindow"), axFailed(AXError::noValue));

    manager.activate(notes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 10000));
    EXPECT_EQ(seen.front().first, (AXElement{4343, notes}));
    EXPECT_EQ(seen.front().second, "AXFocusedWindowChanged");
    EXPECT_EQ(accessibility.windowNumber(seen.front().first), std::uint32_t(notes));
    const auto focused = accessibility.copyAttributeValue(app, "AXFocusedWindow");
    ASSERT_TRUE(focused) << focused.text();
    EXPECT_EQ(std::get<AXElement>(*focused), (AXElement{4343, notes}));

    // Another process's window tells this observer nothing; a removed observer hears nothing.
    seen.clear();
    manager.activate(mail);
    QTest::qWait(200);
    EXPECT_TRUE(seen.empty());
    accessibility.removeObserver(*observer);
    manager.activate(notes);
    QTest::qWait(200);
    EXPECT_TRUE(seen.empty());
}
