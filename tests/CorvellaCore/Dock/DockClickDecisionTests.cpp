/*
 * Checks which action a click on a Dock icon leads to, by running DockClickDecision::decide over a
 * table of clicks, preferences and Stage Manager states. The remaining tests pin the two gesture
 * limits, the text forms of the enums and the equality of clicks.
 */
#include "CorvellaCore/Dock/DockClickDecision.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace corvella {
namespace {

// Comparisons such as nan > 4 are false, so a check that only rejects values above the limit would
// let NaN through; the table expects none for it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Case {
    std::string name;
    DockClick click;
    DockClickPreference preference;
    bool stageManager;
    DockClickAction expected;
};

// The defaults describe a still click of 0.1 seconds, inside both limits, so a row spells out
// travel, held or excluded only when they matter.
DockClick click(bool front, std::int64_t visible, bool minimized, double travel = 0, double held = 0.1,
                bool excluded = false) {
    return DockClick{front, visible, minimized, travel, held, excluded};
}

TEST(DockClickDecisionTests, DecidesEveryCase) {
    using enum DockClickAction;
    const DockClickPreference minimize = DockClickPreference::minimize;
    const DockClickPreference hidePref = DockClickPreference::hide;
    // Several rules can apply to one click, and the rows fix which wins. Stage Manager and
    // exclusion stop even a due restore. In front with 3 visible windows the preference decides
    // although some are minimized; with 0 visible they are restored. The limits differ at the
    // edge: travel of 4.0 counts, a hold of 0.5 does not.
    const Case cases[] = {
        {"front with windows minimizes", click(true, 2, false), minimize, false, minimizeWindows},
        {"front with windows hides", click(true, 2, false), hidePref, false, hide},
        {"travel of exactly 4 counts", click(true, 1, false, 4.0, 0.2), minimize, false, minimizeWindows},
        {"travel beyond 4 is a drag", click(true, 1, false, 4.0001, 0.2), minimize, false, none},
        {"held exactly 0.5 is too long", click(true, 1, false, 0, 0.5), minimize, false, none},
        {"held just under 0.5 counts", click(true, 1, false, 0, 0.4999), minimize, false, minimizeWindows},
        {"NaN travel", click(true, 1, false, nan, 0.1), minimize, false, none},
        {"NaN held", click(true, 1, false, 0, nan), minimize, false, none},
        {"infinite travel", click(true, 1, false, INFINITY, 0.1), minimize, false, none},
        {"Stage Manager with a restore due", click(false, 0, true), minimize, true, none},
        {"Stage Manager with windows in front", click(true, 3, false), minimize, true, none},
        {"excluded with a restore due", click(false, 0, true, 0, 0.1, true), minimize, false, none},
        {"excluded in front", click(true, 3, false, 0, 0.1, true), hidePref, false, none},
        {"front, windows, minimized by us, hide", click(true, 3, true), hidePref, false, hide},
        {"not in front, minimized by us", click(false, 5, true), minimize, false, restoreMinimized},
        {"in front, none visible, minimized by us", click(true, 0, true), hidePref, false, restoreMinimized},
        {"not in front, nothing minimized", click(false, 4, false), minimize, false, none},
        {"in front, none visible, nothing minimized", click(true, 0, false), minimize, false, none},
        {"negative window count", click(true, -1, false), minimize, false, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DockClickDecision::decide(c.click, c.preference, c.stageManager), c.expected) << c.name;
}

TEST(DockClickDecisionTests, NamesAndThresholds) {
    EXPECT_EQ(DockClickDecision::maxTravel, 4.0);
    EXPECT_EQ(DockClickDecision::maxHeldSeconds, 0.5);
    EXPECT_EQ(toString(DockClickAction::none), "none");
    EXPECT_EQ(toString(DockClickAction::minimizeWindows), "minimizeWindows");
    EXPECT_EQ(toString(DockClickAction::hide), "hide");
    EXPECT_EQ(toString(DockClickAction::restoreMinimized), "restoreMinimized");
    // Parsing is case-sensitive, and an unknown spelling gives nullopt rather than a default.
    EXPECT_EQ(fromString<DockClickPreference>("hide"), DockClickPreference::hide);
    EXPECT_EQ(fromString<DockClickPreference>("Hide"), std::nullopt);
    EXPECT_EQ(fromString<DockClickPreference>("MINIMIZE"), std::nullopt);
}

TEST(DockClickDecisionTests, AClickHoldingNaNEqualsNothing) {
    // NaN differs from itself, so even comparing the click with itself gives false; code that
    // looks for changes by equality would see one each time.
    const DockClick withNaN = click(true, 1, false, nan);
    EXPECT_FALSE(withNaN == withNaN);
    EXPECT_EQ(click(true, 1, false, 2.0), click(true, 1, false, 2.0));
}

} // namespace
} // namespace corvella
