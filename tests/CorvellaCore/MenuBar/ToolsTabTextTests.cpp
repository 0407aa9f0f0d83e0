/*
 * Checks the text and choices of the tools tab: application names, the keep-awake status, the
 * countdown, and the pinned state and palette choices of a color. The status builds on the name
 * rule, because it looks up a trigger application's display name and then shortens it as
 * applicationName does. The remaining functions are checked separately with plain values, mostly
 * in tables that also hold the empty and out-of-range inputs.
 */
#include "CorvellaCore/MenuBar/ToolsTabText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella {
namespace {

using Kind = KeepAwakeStatus::Kind;

TEST(ToolsTabTextTest, OnlyATrailingAppExtensionLeavesTheApplicationName) {
    // One exact, lower-case ".app" is removed from the end: "Foo.app.app" becomes "Foo.app" and
    // "Editor.APP" stays whole. When nothing is left, as with ".app", or there was no name to
    // begin with, the bundle identifier is used, so the result is not blank.
    const struct {
        std::optional<std::string> displayName;
        std::string name;
    } cases[] = {
        {"Editor.app", "Editor"},
        {"My.application", "My.application"},
        {"My.application.app", "My.application"},
        {"Foo.app.app", "Foo.app"},
        {"Editor", "Editor"},
        {"Editor.APP", "Editor.APP"},
        {".app", "org.example.Editor"},
        {"", "org.example.Editor"},
        {std::nullopt, "org.example.Editor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToolsTabText::applicationName(c.displayName, "org.example.Editor"), c.name)
            << c.displayName.value_or("<none>");
    }
}

TEST(ToolsTabTextTest, TheStatusTakesTheFirstCaseThatApplies) {
    const Date end = Date::fromSecondsSince1970(1'000'000);
    // The stored name still has its extension while the expected status says "Editor", so the test
    // also proves that the looked-up name is shortened.
    const std::map<std::string, std::string> installed = {{"org.example.Editor", "Editor.app"}};
    // An unknown identifier gives nullopt, which is how the status learns that the application is
    // not installed and falls back to the identifier.
    const auto lookup = [&](const std::string& identifier) -> std::optional<std::string> {
        const auto found = installed.find(identifier);
        return found == installed.end() ? std::nullopt : std::optional(found->second);
    };
    // The session is judged first, then an application reason, then off. Only a session with an
    // end date counts down, and the status carries that date; an application name appears just for
    // whileApplicationOpen.
    const struct {
        const char* label;
        std::optional<KeepAwakeSession> session;
        std::optional<KeepAwakeReason> reason;
        KeepAwakeStatus status;
    } cases[] = {
        {"session without end",
         KeepAwakeSession{},
         KeepAwakeReason::session(),
         {Kind::untilTurnedOff, {}, {}}},
        {"timed session", KeepAwakeSession{end}, KeepAwakeReason::session(), {Kind::countingDown, end, {}}},
        // A session wins over a trigger application, whatever the reason says.
        {"session and an app reason",
         KeepAwakeSession{},
         KeepAwakeReason::app("org.example.Editor"),
         {Kind::untilTurnedOff, {}, {}}},
        {"installed trigger app",
         std::nullopt,
         KeepAwakeReason::app("org.example.Editor"),
         {Kind::whileApplicationOpen, {}, "Editor"}},
        {"trigger app not installed",
         std::nullopt,
         KeepAwakeReason::app("org.example.Gone"),
         {Kind::whileApplicationOpen, {}, "org.example.Gone"}},
        {"nothing", std::nullopt, std::nullopt, {Kind::off, {}, {}}},
        // At the battery floor the controller clears both; a stale session reason alone reads off.
        {"session reason without a session", std::nullopt, KeepAwakeReason::session(), {Kind::off, {}, {}}},
    };
    // The label is printed on failure because the optional session and reason would be hard to
    // tell apart in the output.
    for (const auto& c : cases)
        EXPECT_EQ(ToolsTabText::keepAwakeStatus(c.session, c.reason, lookup), c.status) << c.label;

    // Without a way to look names up, the identifier stands for the application.
    EXPECT_EQ(ToolsTabText::keepAwakeStatus(std::nullopt, KeepAwakeReason::app("org.example.Editor"), {})
                  .applicationName,
              "org.example.Editor");
}

TEST(ToolsTabTextTest, TheCountdownReadsAsATimer) {
    // Fractions round up, so 0.4 still shows 0:01 and zero appears only when the time is over.
    // Negative values and NaN read as 0:00. Hours appear from 3600 seconds on, and minutes are
    // padded only then: 36061 is 10 hours, 1 minute and 1 second.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {1200, "20:00"},
        {1199.2, "20:00"}, // a started second counts whole
        {59, "0:59"},
        {0.4, "0:01"},
        {0, "0:00"},
        {-30, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {14400, "4:00:00"},
        {36000 + 61, "10:01:01"},
        {std::numeric_limits<double>::infinity(), "277777777:46:40"},
    };
    // The infinite case shows an upper limit: 277777777 × 3600 + 46 × 60 + 40 is 1,000,000,000,000
    // seconds. Without a limit, converting infinity to an integer would be undefined.
    for (const auto& c : cases)
        EXPECT_EQ(ToolsTabText::countdown(c.seconds), c.text) << c.seconds;
}

TEST(ToolsTabTextTest, PinnedColorsAndPaletteChoicesFollowTheColor) {
    const PickedColor red(255, 0, 0);
    const PickedColor green(0, 255, 0);
    const PickedColor blue(0, 0, 255);
    // Green is in the recent list, so the check below shows that being recent does not make a
    // color pinned.
    const ColorHistory history{.pinned = {red}, .recent = {green, blue}};
    EXPECT_TRUE(ToolsTabText::isPinned(history, red));
    EXPECT_FALSE(ToolsTabText::isPinned(history, green));
    EXPECT_FALSE(ToolsTabText::isPinned(ColorHistory{}, red));

    const std::vector<ColorPalette> palettes = {
        ColorPalette("A", "Brand", {red, green}),
        ColorPalette("B", "Web", {blue}),
        ColorPalette("C", "Empty", {}),
    };
    // A palette that already holds the color is still listed but disabled, so the order and number
    // of choices match the palettes. For red, "Brand" is disabled, while "Web" and the empty
    // palette can take it.
    EXPECT_EQ(ToolsTabText::paletteChoices(palettes, red),
              (std::vector<ToolsTabText::PaletteChoice>{
                  {"A", "Brand", false}, {"B", "Web", true}, {"C", "Empty", true}}));
    // Equal in all three components is the same color.
    EXPECT_FALSE(ToolsTabText::paletteChoices(palettes, PickedColor(0, 0, 255))[1].enabled);
    // Without palettes there is nothing to offer, and the color makes no difference.
    EXPECT_TRUE(ToolsTabText::paletteChoices({}, red).empty());
}

} // namespace
} // namespace corvella
