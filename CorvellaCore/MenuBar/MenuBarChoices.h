#pragma once

#include "CorvellaCore/Domain/EnumText.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella {

// How the status item looks: the glyph alone, or followed by the processor load as a number or
// as a small chart of its recent history.
enum class MenuBarIconMode { glyph, cpuPercent, cpuChart };

template <> struct EnumText<MenuBarIconMode> {
    static constexpr std::array cases{
        std::pair{MenuBarIconMode::glyph, std::string_view("glyph")},
        std::pair{MenuBarIconMode::cpuPercent, std::string_view("cpuPercent")},
        std::pair{MenuBarIconMode::cpuChart, std::string_view("cpuChart")},
    };
};

// The tabs of the menu-bar panel.
enum class MenuBarTab { overview, clipboard, cleanup, system, tools };

template <> struct EnumText<MenuBarTab> {
    static constexpr std::array cases{
        std::pair{MenuBarTab::overview, std::string_view("overview")},
        std::pair{MenuBarTab::clipboard, std::string_view("clipboard")},
        std::pair{MenuBarTab::cleanup, std::string_view("cleanup")},
        std::pair{MenuBarTab::system, std::string_view("system")},
        std::pair{MenuBarTab::tools, std::string_view("tools")},
    };
};

using MenuBarTabOrder = std::vector<MenuBarTab>;

namespace MenuBarChoices {

// A fresh installation opens the panel on the clipboard tab.
inline const MenuBarTabOrder defaultTabOrder{MenuBarTab::clipboard, MenuBarTab::overview, MenuBarTab::cleanup,
                                             MenuBarTab::system, MenuBarTab::tools};

// The stored icon mode: exactly "cpuPercent" or "cpuChart" (letter case included) chooses that
// mode; anything else, and nothing stored, is the glyph alone.
MenuBarIconMode iconMode(const std::optional<std::string>& stored);

// `order` followed by the default order, each tab kept where it first occurs: always the five tabs.
MenuBarTabOrder normalized(const MenuBarTabOrder& order);

// The stored order: the texts that name a tab, in their order, normalized. Nothing stored gives the
// default order.
MenuBarTabOrder tabOrder(const std::optional<std::vector<std::string>>& stored);

// The raw texts of an order, as they are stored.
std::vector<std::string> rawValues(const MenuBarTabOrder& order);

// `order` with `tab` swapped with its neighbour `delta` places away; no value when the tab is not in
// the order or the neighbour would lie outside it (no wrap-around).
std::optional<MenuBarTabOrder> moved(const MenuBarTabOrder& order, MenuBarTab tab, int delta);

} // namespace MenuBarChoices

} // namespace corvella
