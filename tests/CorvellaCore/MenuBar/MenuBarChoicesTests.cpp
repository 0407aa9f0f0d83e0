/*
 * Covers how saved menu bar settings become usable values and how a tab is moved. Reading never
 * fails: an unknown icon mode falls back to the glyph, and a damaged tab list is repaired into a
 * complete order. Moving does report failure, through an empty result, when the tab has nowhere to
 * go.
 */
#include "CorvellaCore/MenuBar/MenuBarChoices.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvella {
namespace {

using enum MenuBarTab;
using Texts = std::vector<std::string>;

TEST(MenuBarChoicesTest, TheStoredIconModeIsReadExactly) {
    const struct {
        std::optional<std::string> stored;
        MenuBarIconMode mode;
    } cases[] = {
        {std::nullopt, MenuBarIconMode::glyph},
        {"glyph", MenuBarIconMode::glyph},
        {"cpuPercent", MenuBarIconMode::cpuPercent},
        {"cpuChart", MenuBarIconMode::cpuChart},
        {"CPUCHART", MenuBarIconMode::glyph},
        {"cpuChart ", MenuBarIconMode::glyph},
        {"", MenuBarIconMode::glyph},
    };
    // Matching is exact, so a different case or a trailing space already gives the glyph.
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarChoices::iconMode(c.stored), c.mode) << c.stored.value_or("<none>");
}

TEST(MenuBarChoicesTest, TheStoredTabOrderAlwaysHoldsEveryTabOnce) {
    // Repeated and unknown names are dropped, the rest keep their stored order, and missing tabs
    // follow in the default order. From system, system, weather, overview remain system and
    // overview; clipboard, cleanup and tools are then added.
    const struct {
        std::optional<Texts> stored;
        MenuBarTabOrder order;
    } cases[] = {
        {std::nullopt, {clipboard, overview, cleanup, system, tools}},
        {Texts{}, {clipboard, overview, cleanup, system, tools}},
        {Texts{"system", "system", "weather", "overview"}, {system, overview, clipboard, cleanup, tools}},
        {Texts{"tools", "system", "cleanup", "overview", "clipboard"},
         {tools, system, cleanup, overview, clipboard}},
        {Texts{"Tools"}, {clipboard, overview, cleanup, system, tools}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarChoices::tabOrder(c.stored), c.order);
    EXPECT_EQ(MenuBarChoices::rawValues(MenuBarChoices::defaultTabOrder),
              (Texts{"clipboard", "overview", "cleanup", "system", "tools"}));
}

TEST(MenuBarChoicesTest, MovingSwapsWithTheNeighbourAndNeverWrapsAround) {
    const MenuBarTabOrder order = MenuBarChoices::defaultTabOrder;
    // The new position is the old one plus the delta and must lie within 0 to 4: overview stands
    // at 1, so +4 would reach 5 and is refused. A delta of 0 is a valid move that returns the
    // order unchanged, not an empty result.
    const struct {
        MenuBarTab tab;
        int delta;
        std::optional<MenuBarTabOrder> result;
    } cases[] = {
        {cleanup, +1, MenuBarTabOrder{clipboard, overview, system, cleanup, tools}},
        {cleanup, -1, MenuBarTabOrder{clipboard, cleanup, overview, system, tools}},
        // A swap, not a removal and insertion: what stood two places away takes the old place.
        {clipboard, +2, MenuBarTabOrder{cleanup, overview, clipboard, system, tools}},
        {clipboard, -1, std::nullopt},
        {tools, +1, std::nullopt},
        {overview, +4, std::nullopt},
        {overview, 0, order},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MenuBarChoices::moved(order, c.tab, c.delta), c.result)
            << toString(c.tab) << " by " << c.delta;
    // A tab that the given order does not hold cannot be moved either.
    EXPECT_EQ(MenuBarChoices::moved({clipboard, overview}, tools, 1), std::nullopt);
}

} // namespace
} // namespace corvella
