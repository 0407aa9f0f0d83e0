/*
 * Checks the decisions behind pinned window copies as tables of inputs and expected results. They
 * cover how a toggle changes the list of pins, when a copy shows, how a frame flips to bottom-left
 * coordinates and how it becomes a whole-number panel rectangle. Values go in and values are
 * compared, so the tests open no window and share no state. Where a case has a name, the loop
 * prints it on failure.
 */
#include "CorvellaCore/AlwaysOnTop/AlwaysOnTop.h"
#include "CorvellaCore/Switcher/WindowPixels.h"

#include <gtest/gtest.h>

#include <limits>

using namespace corvella;
using AlwaysOnTop::Toggle;
using Ids = std::vector<std::uint32_t>;

// A pinned window is taken out however long the list is, while a new one goes to the end only when
// fewer than three are pinned. Toggling 2 in {2, 1, 2} leaves {1}, so duplicates go in one step
// and the other pins keep their order.
TEST(AlwaysOnTopTest, ToggleAddsRemovesOrRefusesWhenFull) {
    struct Case {
        std::uint32_t id;
        Ids before;
        Ids after;
        Toggle toggle;
    };
    const Case cases[] = {
        {5, {}, {5}, Toggle::pinned},
        {5, {1, 2}, {1, 2, 5}, Toggle::pinned},
        {5, {1, 2, 3}, {1, 2, 3}, Toggle::full},
        {5, {1, 2, 3, 4}, {1, 2, 3, 4}, Toggle::full},
        {2, {1, 2, 3}, {1, 3}, Toggle::unpinned},
        {2, {2, 1, 2}, {1}, Toggle::unpinned},
        {4, {1, 2, 3, 4}, {1, 2, 3}, Toggle::unpinned},
    };
    for (const Case& c : cases) {
        const auto result = AlwaysOnTop::toggle(c.id, c.before);
        EXPECT_EQ(result.pins, c.after) << c.id;
        EXPECT_EQ(result.toggle, c.toggle) << c.id;
    }
}

// The focus rule needs both matches at once: process 70 with window 8 in focus still shows the
// copy, and so does window 7 under process 71. An unknown front process or focused window counts
// as no match. Hidden, minimized or off the shown desktop each end the copy on their own.
TEST(AlwaysOnTopTest, CopyStepsAsideOnlyForTheFocusedFrontWindowOrWhenNotVisible) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> frontPID;
        std::optional<std::uint32_t> focused;
        bool hidden, minimized, onShown;
        bool shows;
    };
    // The pinned window is window 7 of process 70.
    const Case cases[] = {
        {"plain", 1, 1, false, false, true, true},
        {"desktop not shown", std::nullopt, std::nullopt, false, false, false, false},
        {"hidden", 1, 1, true, false, true, false},
        {"minimized", 1, 1, false, true, true, false},
        {"front app, other window", 70, 8, false, false, true, true},
        {"focused id, other app", 71, 7, false, false, true, true},
        {"focused front window", 70, 7, false, false, true, false},
        {"no front app", std::nullopt, 7, false, false, true, true},
        {"no focused window", 70, std::nullopt, false, false, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlwaysOnTop::showsCopy(7, 70, c.frontPID, c.focused, c.hidden, c.minimized, c.onShown),
                  c.shows)
            << c.name;
}

// The new y is height − y − frame height, so 1080 − 20 − 200 gives 860, and a screen height of 0
// gives −220 rather than an error.
TEST(AlwaysOnTopTest, FramesFlipToBottomLeftCoordinates) {
    EXPECT_EQ(AlwaysOnTop::appKitFrame({10, 20, 300, 200}, 1080), (WindowRect{10, 860, 300, 200}));
    EXPECT_EQ(AlwaysOnTop::appKitFrame({10, 20, 300, 200}, 0), (WindowRect{10, -220, 300, 200}));
    // A rectangle given with negative sizes is standardized first.
    EXPECT_EQ(AlwaysOnTop::appKitFrame({310, 220, -300, -200}, 1080), (WindowRect{10, 860, 300, 200}));
}

TEST(AlwaysOnTopTest, CopyRectanglesAreWholeClampedAndRefuseNonsense) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const int big = AlwaysOnTop::maximumPosition;
    const int side = WindowPixels::maximumSide;
    struct Case {
        const char* name;
        WindowRect frame;
        std::optional<AlwaysOnTop::PanelRect> expected;
    };
    // Finite values are rounded and clamped, others refuse the whole rectangle. A height of 0.4
    // rounds to 0 and is raised to 1, and 1e12 is cut to the largest side. In the last row both
    // numbers are finite, but −1.7e308 plus −1.7e308 overflows to infinity, so testing the input
    // alone would not be enough.
    const Case cases[] = {
        {"plain", {10, 20, 300, 200}, AlwaysOnTop::PanelRect{10, 20, 300, 200}},
        {"rounded", {10.4, 20.6, 299.5, 0.4}, AlwaysOnTop::PanelRect{10, 21, 300, 1}},
        {"standardized", {310, 220, -300, -200}, AlwaysOnTop::PanelRect{10, 20, 300, 200}},
        {"zero size", {0, 0, 0, 0}, AlwaysOnTop::PanelRect{0, 0, 1, 1}},
        {"huge", {-1e300, 1e300, 1e300, 1e12}, AlwaysOnTop::PanelRect{-big, big, side, side}},
        {"NaN x", {nan, 0, 100, 100}, std::nullopt},
        {"NaN height", {0, 0, 100, nan}, std::nullopt},
        {"infinite width", {0, 0, inf, 100}, std::nullopt},
        {"overflowing standardization", {-1.7e308, 0, -1.7e308, 10}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlwaysOnTop::panelRect(c.frame), c.expected) << c.name;
}
