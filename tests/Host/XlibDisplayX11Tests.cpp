// The X display connections of the bindings' own and their error trap, on a private Xvfb started
// by the test (skipped when Xvfb is not installed).
#include "Host/Linux/X11/XlibDisplay.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

using namespace corvella::host;
using corvella::test::PrivateXServer;
using corvella::test::ScopedEnvironment;

namespace {

int outsideErrors = 0;
int countOutside(Display*, XErrorEvent*) {
    ++outsideErrors;
    return 0;
}

bool badWindowOnly(int errorCode) {
    return errorCode == BadWindow;
}

// A request that fails with BadWindow: no window has this number.
void askAboutNoWindow(Display* display) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, 0x7ffffff, &attributes);
}

// One that fails with BadAtom.
void askAboutNoAtom(Display* display) {
    if (char* name = XGetAtomName(display, 0x7ffffff))
        XFree(name);
}

} // namespace

TEST(XlibDisplayTest, OpensTheNamedDisplayElseTheSessionsAndNoneWithoutOne) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    {
        const ScopedEnvironment display("DISPLAY", std::nullopt);
        EXPECT_FALSE(openXlibDisplay(std::nullopt));
        EXPECT_TRUE(openXlibDisplay(server.name()));
    }
    const ScopedEnvironment display("DISPLAY", server.name());
    const XlibDisplay opened = openXlibDisplay(std::nullopt);
    ASSERT_TRUE(opened);
    EXPECT_EQ(std::string(DisplayString(opened.get())), server.name());
}

TEST(XlibDisplayTest, TheTrapCatchesTheErrorsThatCountDropsTheOthersAndPutsTheHandlerBack) {
    PrivateXServer server;
    if (server.name().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const XlibDisplay display = openXlibDisplay(server.name());
    ASSERT_TRUE(display);
    outsideErrors = 0;
    const XErrorHandler before = XSetErrorHandler(countOutside);

    {
        X11ErrorTrap trap(display.get(), badWindowOnly);
        askAboutNoAtom(display.get());
        EXPECT_FALSE(trap.caught()) << "an error of another kind is dropped, not caught";
        askAboutNoWindow(display.get());
        EXPECT_TRUE(trap.caught());
    }
    {
        // Every error counts when the trap is given no test; an inner trap catches its own.
        X11ErrorTrap outer(display.get());
        {
            X11ErrorTrap inner(display.get());
            askAboutNoWindow(display.get());
            EXPECT_TRUE(inner.caught());
        }
        EXPECT_FALSE(outer.caught());
        // Made after the last look: the trap's end still waits for its error.
        askAboutNoAtom(display.get());
    }
    EXPECT_EQ(outsideErrors, 0);

    // Out of the trap, the handler in place before has them again.
    askAboutNoWindow(display.get());
    XSync(display.get(), False);
    EXPECT_EQ(outsideErrors, 1);
    EXPECT_EQ(XSetErrorHandler(before), countOutside);
}
