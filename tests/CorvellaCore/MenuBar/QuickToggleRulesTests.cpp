/*
 * Checks how a quick toggle's displayed state is worked out from a set of inputs, and how a click
 * on it changes the settings record. The state tests fill a QuickToggleInputs, pass it with a kind
 * to QuickToggleRules::state and compare the result, mostly through tables. Several tests reuse
 * one inputs object from step to step, so the order of their statements matters. The flip tests
 * work on AppSettings alone and compare the whole record, so a change to any other setting would
 * fail them too.
 */
#include "CorvellaCore/MenuBar/QuickToggleRules.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Kind = QuickToggleKind;
using Help = QuickToggleHelp;

// Baseline for tests that switch on one problem at a time. Only Accessibility has to be set; the
// rest keeps its defaults, and the tests below rely on those defaults having the switcher and
// clipboard on, Stage Manager off and no clipboard failure.
QuickToggleInputs allWell() {
    QuickToggleInputs inputs;
    inputs.accessibility = true;
    return inputs;
}

TEST(QuickToggleRulesTest, TheDockToggleAsksForAttentionWithoutAccessibilityOrUnderStageManager) {
    const struct {
        bool enabled, accessibility, stageManager;
        bool isOn, dot;
        Help help;
    } cases[] = {
        {true, true, false, true, false, Help::dockClick},
        {true, false, false, true, true, Help::dockClick},
        {true, true, true, true, true, Help::dockStageManager},
        {true, false, true, true, true, Help::dockStageManager},
        // Off: never a dot, but the Stage Manager explanation stays.
        {false, true, true, false, false, Help::dockStageManager},
        {false, false, false, false, false, Help::dockClick},
    };
    for (const auto& c : cases) {
        QuickToggleInputs inputs;
        inputs.settings.dockClickEnabled = c.enabled;
        inputs.accessibility = c.accessibility;
        inputs.stageManagerOn = c.stageManager;
        // The dock's help text depends on Stage Manager alone: with Accessibility missing as well,
        // the fourth row still expects dockStageManager.
        const QuickToggleState state = QuickToggleRules::state(Kind::dock, inputs);
        SCOPED_TRACE(testing::Message() << c.enabled << c.accessibility << c.stageManager);
        EXPECT_EQ(state.isOn, c.isOn);
        EXPECT_EQ(state.showsDot(), c.dot);
        EXPECT_EQ(state.help, c.help);
        // Attention is worked out without looking at the setting, while the dot also needs the
        // toggle to be on. The fifth row shows the difference: disabled, Accessibility granted,
        // Stage Manager on gives needsAttention true but no dot.
        EXPECT_EQ(state.needsAttention, !c.accessibility || c.stageManager);
    }
}

TEST(QuickToggleRulesTest, TheSwitcherToggleNamesTheShortcutAndNeedsAccessibility) {
    QuickToggleInputs inputs = allWell();
    // The whole state is compared here, so title, symbol, on state, attention and help are pinned
    // together for the healthy case. Later steps check just the member they affect.
    EXPECT_EQ(QuickToggleRules::state(Kind::switcher, inputs),
              (QuickToggleState{Kind::switcher, QuickToggleTitle::commandTab, "rectangle.on.rectangle", true,
                                false, Help::switcher}));
    // Changing the shortcut has to change the title, since the toggle is labelled with the keys
    // the user presses.
    inputs.settings.switcherShortcut = SwitcherShortcut::optionTab;
    EXPECT_EQ(QuickToggleRules::state(Kind::switcher, inputs).title, QuickToggleTitle::optionTab);

    inputs.accessibility = false;
    EXPECT_TRUE(QuickToggleRules::state(Kind::switcher, inputs).showsDot());
    // Accessibility is still missing from the step before, so the dot can disappear here only
    // because the switcher is off.
    inputs.settings.switcherEnabled = false;
    EXPECT_FALSE(QuickToggleRules::state(Kind::switcher, inputs).showsDot());
    // Stage Manager does not concern the switcher.
    inputs = allWell();
    // The inputs were reset just before this. Otherwise the missing Accessibility would raise
    // attention by itself and hide what Stage Manager does.
    inputs.stageManagerOn = true;
    EXPECT_FALSE(QuickToggleRules::state(Kind::switcher, inputs).needsAttention);
}

// A feature this desktop does not have shows as unavailable, with its reason, instead of on with a
// warning dot: Accessibility missing where nothing can grant it (Wayland), no Dock to watch, the
// switcher's key held by the window manager. A permission the user could still grant keeps the dot.
TEST(QuickToggleRulesTest, AFeatureThisDesktopLacksShowsAsUnavailableWithItsReason) {
    const struct {
        const char* name;
        Kind kind;
        // The flags can be set together, and the rows fix which one wins. A missing permission is
        // judged before the Dock or the key: with Accessibility grantable and no Dock, the dock
        // toggle stays available with its usual help, and with nothing to grant it and the key
        // held, the switcher reports desktopWithoutAccess rather than commandTabHeld.
        bool accessibility, grantable, dockUnavailable, keyHeld, optionTab;
        bool unavailable;
        Help help;
    } cases[] = {
        {"dock, nothing grants Accessibility", Kind::dock, false, false, false, false, false, true,
         Help::desktopWithoutAccess},
        {"dock, Accessibility could be granted", Kind::dock, false, true, true, false, false, false, Help::dockClick},
        {"dock, permitted but no Dock", Kind::dock, true, false, true, false, false, true, Help::dockUnavailable},
        {"dock, permitted, a Dock", Kind::dock, true, false, false, false, false, false, Help::dockClick},
        {"switcher, nothing grants Accessibility", Kind::switcher, false, false, false, true, false, true,
         Help::desktopWithoutAccess},
        {"switcher, Alt+Tab held", Kind::switcher, true, false, false, true, false, true, Help::commandTabHeld},
        {"switcher, Super+Tab held", Kind::switcher, true, true, false, true, true, true, Help::optionTabHeld},
        {"switcher, its key free", Kind::switcher, true, false, false, false, false, false, Help::switcher},
        {"switcher, Accessibility could be granted", Kind::switcher, false, true, false, false, false, false,
         Help::switcher},
        {"clipboard needs nothing of the desktop", Kind::clipboard, false, false, true, true, false, false,
         Help::clipboard},
    };
    for (const auto& c : cases) {
        QuickToggleInputs inputs;
        inputs.accessibility = c.accessibility;
        inputs.permissionsGrantable = c.grantable;
        inputs.dockUnavailable = c.dockUnavailable;
        inputs.switcherShortcutHeld = c.keyHeld;
        // The chosen shortcut decides which reason a held key gives: commandTabHeld by default,
        // optionTabHeld after this line.
        if (c.optionTab)
            inputs.settings.switcherShortcut = SwitcherShortcut::optionTab;
        const QuickToggleState state = QuickToggleRules::state(c.kind, inputs);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(state.unavailable, c.unavailable);
        EXPECT_EQ(state.help, c.help);
        // The setting is on in every case: an unavailable toggle reads as off, without a dot; an
        // available one keeps its dot while Accessibility is missing.
        EXPECT_EQ(state.isOn, !c.unavailable);
        // For "dock, Accessibility could be granted" this gives true: the toggle is available, the
        // permission is missing and the kind is not the clipboard. For "dock, permitted but no
        // Dock" it gives false because the toggle is unavailable.
        EXPECT_EQ(state.showsDot(), !c.unavailable && !c.accessibility && c.kind != Kind::clipboard);
    }
}

TEST(QuickToggleRulesTest, TheClipboardToggleShowsTheKeyFailureAndAwakeFollowsOnlyAManualSession) {
    QuickToggleInputs inputs = allWell();
    EXPECT_FALSE(QuickToggleRules::state(Kind::clipboard, inputs).showsDot());
    inputs.clipboardFailure = true;
    EXPECT_TRUE(QuickToggleRules::state(Kind::clipboard, inputs).showsDot());
    // The failure stays set, so the next two checks show that turning the clipboard off hides the
    // dot even though its cause remains.
    inputs.settings.clipboardEnabled = false;
    EXPECT_FALSE(QuickToggleRules::state(Kind::clipboard, inputs).isOn);
    EXPECT_FALSE(QuickToggleRules::state(Kind::clipboard, inputs).showsDot());
    // The clipboard does not need Accessibility to record.
    inputs = allWell();
    inputs.accessibility = false;
    EXPECT_FALSE(QuickToggleRules::state(Kind::clipboard, inputs).needsAttention);

    // These inputs come from allWell with Accessibility removed and no manual session, so awake
    // must start as off.
    EXPECT_FALSE(QuickToggleRules::state(Kind::awake, inputs).isOn);
    inputs.manualSession = true;
    const QuickToggleState awake = QuickToggleRules::state(Kind::awake, inputs);
    EXPECT_TRUE(awake.isOn);
    EXPECT_FALSE(awake.needsAttention); // never, even with everything missing
    EXPECT_EQ(awake.symbol, "cup.and.saucer");
}

// Pairs a toggle with the one setting it should change. The pointer to member lets a single test
// body read and write a different field for each case.
struct FlipCase {
    const char* name;
    Kind kind;
    bool AppSettings::*field;
};

class QuickToggleFlipTest : public ::testing::TestWithParam<FlipCase> {};

TEST_P(QuickToggleFlipTest, InvertsExactlyOneSetting) {
    const FlipCase& c = GetParam();
    const AppSettings before = AppSettings::defaults();
    AppSettings settings = before;
    // A false result would mean nothing was flipped, so the test stops here instead of comparing
    // records that say little.
    ASSERT_TRUE(QuickToggleRules::flip(c.kind, settings));
    AppSettings expected = before;
    // The expected record is built from the untouched copy by inverting the named field, so the
    // comparison of whole records also catches a flip that touches a second setting.
    expected.*c.field = !(before.*c.field);
    EXPECT_EQ(settings, expected);
    ASSERT_TRUE(QuickToggleRules::flip(c.kind, settings));
    EXPECT_EQ(settings, before); // twice restores the first value
}

// Awake is left out because it has no settings field to point at; the test below covers it. The
// name generator makes each name part of the test's name, so names must be unique and limited to
// characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Toggles, QuickToggleFlipTest,
    ::testing::Values(FlipCase{"dock", Kind::dock, &AppSettings::dockClickEnabled},
                      FlipCase{"switcher", Kind::switcher, &AppSettings::switcherEnabled},
                      FlipCase{"clipboard", Kind::clipboard, &AppSettings::clipboardEnabled}),
    [](const ::testing::TestParamInfo<FlipCase>& info) { return std::string(info.param.name); });

TEST(QuickToggleRulesTest, FlippingAwakeLeavesTheRecordAlone) {
    AppSettings settings = AppSettings::defaults();
    // The false result tells the caller that no setting changed, so awake has to be switched by
    // other means than the settings record.
    EXPECT_FALSE(QuickToggleRules::flip(Kind::awake, settings));
    EXPECT_EQ(settings, AppSettings::defaults());
}

} // namespace
} // namespace corvella
