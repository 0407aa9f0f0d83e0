// The program's own color sampler on a private Xvfb started by the test (skipped when Xvfb is not
// installed): the test's client moves the pointer, clicks and types through XTest, as a user would.
#include "Host/Linux/X11/LinuxX11ColorSampler.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

using namespace corvella;
using corvella::test::PrivateXServer;
using corvella::test::ScopedEnvironment;

namespace {

// Polls until the condition holds or about ten seconds have passed. The condition is tried before
// the deadline is looked at, so one that already holds returns at once. The steady clock keeps the
// limit right when the system time changes.
bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// What a run of the sampler came to: none for a chosen color, else why there is none.
std::optional<host::ColorSampleFailure> failureOf(const host::ColorSample& sample) {
    // The kind is asked for only when the sample holds no color. Returning an optional lets a test
    // compare success and each failure in a single EXPECT_EQ.
    if (sample)
        return std::nullopt;
    return sample.kind();
}

// Holds one private server, one client connection acting as the user, and the latest answer.
// Samplers are locals of the test bodies, so they are gone before TearDown closes the connection
// and before the members their callback writes to are destroyed.
class LinuxX11ColorSamplerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns from SetUp and leaves client null. TearDown still runs after a skip,
        // which is why it checks the pointer.
        if (server.name().empty())
            GTEST_SKIP() << "no Xvfb";
        // Must happen before a test builds its sampler, which has to find the private server
        // through DISPLAY.
        display.emplace("DISPLAY", server.name());
        client = XOpenDisplay(server.name().c_str());
        ASSERT_NE(client, nullptr);
        root = DefaultRootWindow(client);
        // A window painted in one color by the server itself, under the pointer's way.
        const Window window = XCreateSimpleWindow(client, root, 100, 80, 120, 90, 0, 0, windowColor);
        XMapWindow(client, window);
        // Waits until the server has handled the create and map requests, so the test body starts
        // with the window in place.
        XSync(client, False);
    }
    void TearDown() override {
        if (client)
            XCloseDisplay(client);
    }

    // Shows the sampler and waits until it holds the pointer: the test's own grab is refused.
    void showAndWaitForTheGrab(host::LinuxX11ColorSampler& sampler) {
        sampler.show([this](const host::ColorSample& sample) {
            const std::lock_guard lock(mutex);
            result = sample;
        });
        // An early answer ends the wait too, so a run that fails to start is reported at once and
        // not after the full ten seconds.
        ASSERT_TRUE(waitUntil([&] { return !pointerIsFree() || answer(); }));
        ASSERT_FALSE(answer()) << (answer()->ok() ? std::string("a color was picked") : answer()->text());
    }
    bool pointerIsFree() {
        // The server refuses this grab while another client holds the pointer, so the status tells
        // whether the sampler has it. A grab that succeeds is released straight away, or the test
        // itself would keep the pointer from the sampler.
        const int status = XGrabPointer(client, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                        None, None, CurrentTime);
        if (status == GrabSuccess)
            XUngrabPointer(client, CurrentTime);
        XSync(client, False);
        return status == GrabSuccess;
    }
    // Copies the result under the lock, because the callback may store it from another thread
    // while the test polls.
    std::optional<host::ColorSample> answer() {
        const std::lock_guard lock(mutex);
        return result;
    }
    // A timeout is not reported here: it shows as an empty optional, which callers must assert on
    // before use.
    std::optional<host::ColorSample> waitForAnswer() {
        waitUntil([&] { return answer().has_value(); });
        return answer();
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(client, 0, x, y, CurrentTime);
        XSync(client, False);
    }
    void click(unsigned button) {
        XTestFakeButtonEvent(client, button, True, CurrentTime);
        XTestFakeButtonEvent(client, button, False, CurrentTime);
        XSync(client, False);
    }
    void key(KeySym symbol, bool press) {
        XTestFakeKeyEvent(client, XKeysymToKeycode(client, symbol), press, CurrentTime);
        XSync(client, False);
    }
    // Where the magnifier stands on screen (its outer corner), when it shows.
    std::optional<std::pair<int, int>> lensPosition() {
        // Looks through the root's direct children, whose coordinates are therefore screen
        // coordinates. Only a viewable window with the magnifier's title counts; a hidden one
        // gives an empty result. The child list and each fetched name belong to the caller and are
        // freed with XFree.
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::optional<std::pair<int, int>> found;
        if (!XQueryTree(client, root, &rootReturn, &parent, &children, &count))
            return found;
        for (unsigned index = 0; index < count; ++index) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (XGetWindowAttributes(client, children[index], &attributes) &&
                attributes.map_state == IsViewable && XFetchName(client, children[index], &name) && name) {
                if (std::strcmp(name, "Corvella color picker") == 0)
                    found = std::pair{attributes.x, attributes.y};
                XFree(name);
            }
        }
        XFree(children);
        return found;
    }
    unsigned long screenPixel(int x, int y) {
        XImage* image = XGetImage(client, root, x, y, 1, 1, AllPlanes, ZPixmap);
        // The mask keeps the low 24 bits, so the value compares directly with windowColor. A
        // failed read gives 0, which differs from that color.
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
        if (image)
            XDestroyImage(image);
        return pixel;
    }

    // The three channels differ (0x33, 0x66, 0xCC), so a swapped channel order would fail the
    // color checks.
    static constexpr unsigned long windowColor = 0x3366CC;
    // Declared before the environment overrides, so it is destroyed after them.
    PrivateXServer server;
    // Optional because the server's name is known only once it runs, and stays unset when the test
    // is skipped.
    std::optional<ScopedEnvironment> display;
    ScopedEnvironment wayland{"WAYLAND_DISPLAY", std::nullopt};
    ScopedEnvironment session{"XDG_SESSION_TYPE", std::nullopt};
    Display* client = nullptr;
    Window root = 0;
    std::mutex mutex;
    std::optional<host::ColorSample> result;
};

} // namespace

TEST_F(LinuxX11ColorSamplerTest, AClickPicksThePixelUnderThePointerWhileTheMagnifierFollowsIt) {
    host::LinuxX11ColorSampler sampler;
    moveTo(20, 20);
    showAndWaitForTheGrab(sampler);
    EXPECT_TRUE(sampler.isRunning());

    moveTo(150, 120);
    const int offset = 24;
    // An empty position never equals a pair, so this also waits for the magnifier to appear. For
    // the pointer at (150, 120) the expected corner is (174, 144).
    ASSERT_TRUE(waitUntil([&] { return lensPosition() == std::pair(150 + offset, 120 + offset); }))
        << "the magnifier stands beside the pointer";
    // It magnifies what lies around the pointer: the window's color, a few pixels away from it.
    const int border = 1;
    EXPECT_TRUE(waitUntil(
        [&] { return screenPixel(150 + offset + border + 2, 120 + offset + border + 2) == windowColor; }));
    // Near the screen's far corner it stands on the other side of the pointer.
    moveTo(630, 470);
    // The added 2 is the one-pixel border on both sides.
    const int outer =
        host::LinuxX11ColorSampler::magnifiedPixels * host::LinuxX11ColorSampler::magnification + 2;
    EXPECT_TRUE(
        waitUntil([&] { return lensPosition() == std::pair(630 - offset - outer, 470 - offset - outer); }));

    // Back inside the window, which spans x 100 to 219 and y 80 to 169, so the click has a known
    // color to pick.
    moveTo(150, 120);
    click(1);
    const auto picked = waitForAnswer();
    ASSERT_TRUE(picked);
    EXPECT_EQ(failureOf(*picked), std::nullopt);
    ASSERT_TRUE(*picked);
    // For example, 0x33 is 51, and 51 / 255 is 0.2.
    EXPECT_DOUBLE_EQ((*picked)->color.red, 0x33 / 255.0);
    EXPECT_DOUBLE_EQ((*picked)->color.green, 0x66 / 255.0);
    EXPECT_DOUBLE_EQ((*picked)->color.blue, 0xCC / 255.0);
    EXPECT_FALSE((*picked)->shiftHeld);
    // The pointer and the screen are given back before the answer.
    EXPECT_TRUE(pointerIsFree());
    EXPECT_FALSE(lensPosition());
    EXPECT_FALSE(sampler.isRunning());
}

TEST_F(LinuxX11ColorSamplerTest, EscapeOrTheThirdButtonCancelsAndShiftAsksForMore) {
    host::LinuxX11ColorSampler sampler;
    // An empty outcome means that a color is expected. All cases share one sampler, so they also
    // show that it can run again after an answer.
    const struct {
        const char* name;
        std::function<void()> act;
        std::optional<host::ColorSampleFailure> outcome;
        bool shiftHeld;
    } cases[] = {
        {"Escape",
         [&] {
             key(XK_Escape, true);
             key(XK_Escape, false);
         },
         host::ColorSampleFailure::cancelled, false},
        {"third button", [&] { click(3); }, host::ColorSampleFailure::cancelled, false},
        {"Shift and click",
         [&] {
             // Shift goes down before the click and up after it, so it is held when the button is
             // pressed.
             key(XK_Shift_L, true);
             click(1);
             key(XK_Shift_L, false);
         },
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover answer would end the next waits at once and fail the check that the new run
        // has not answered yet.
        result.reset();
        moveTo(120, 100);
        showAndWaitForTheGrab(sampler);
        // Keys the sampler does not use change nothing.
        key(XK_a, true);
        key(XK_a, false);
        c.act();
        const auto answered = waitForAnswer();
        ASSERT_TRUE(answered);
        EXPECT_EQ(failureOf(*answered), c.outcome);
        EXPECT_EQ(answered->ok(), c.outcome == std::nullopt);
        // The ok() test comes first, so a cancelled sample is never read for its shift state.
        EXPECT_EQ(answered->ok() && (*answered)->shiftHeld, c.shiftHeld);
        EXPECT_TRUE(pointerIsFree());
    }
}

TEST_F(LinuxX11ColorSamplerTest, OneRunAtATimeAndASamplerThatGoesLetsGoOfTheScreen) {
    // Optional so that the test can destroy the sampler in the middle of a run.
    std::optional<host::LinuxX11ColorSampler> sampler(std::in_place);
    showAndWaitForTheGrab(*sampler);
    std::optional<host::ColorSample> second;
    sampler->show([&](const host::ColorSample& sample) { second = sample; });
    // Checked without waiting: the refusal has to arrive before show returns.
    ASSERT_TRUE(second);
    EXPECT_EQ(failureOf(*second), host::ColorSampleFailure::cancelled);
    EXPECT_FALSE(answer()) << "the first run goes on";

    // Destroying the sampler must deliver the cancelled answer and free the pointer before it
    // returns, since neither is waited for below.
    sampler.reset();
    const auto first = answer();
    ASSERT_TRUE(first);
    EXPECT_EQ(failureOf(*first), host::ColorSampleFailure::cancelled);
    EXPECT_TRUE(pointerIsFree());
}

TEST(LinuxX11ColorSamplerWithoutX11Test, AnswersUnavailableAtOnce) {
    // No display at all, a display that cannot be reached, and a Wayland session that also names
    // an X display: each must count as unavailable.
    const struct {
        std::optional<std::string> display, wayland;
    } cases[] = {{std::nullopt, std::nullopt},
                 {std::string(test::unreachableDisplayName), std::nullopt},
                 {std::string(":0"), std::string("wayland-0")}};
    for (const auto& c : cases) {
        // The overrides are set before the sampler exists and outlive it, as locals are destroyed
        // in reverse order.
        ScopedEnvironment display("DISPLAY", c.display);
        ScopedEnvironment wayland("WAYLAND_DISPLAY", c.wayland);
        host::LinuxX11ColorSampler sampler;
        std::optional<host::ColorSample> answered;
        sampler.show([&](const host::ColorSample& sample) { answered = sample; });
        ASSERT_TRUE(answered);
        EXPECT_EQ(failureOf(*answered), host::ColorSampleFailure::unavailable);
    }
}
