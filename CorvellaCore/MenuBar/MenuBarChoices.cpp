/*
 * Turns stored texts into menu-bar settings and back, using defaults where a text is missing or
 * unknown. tabOrder reads the texts and passes them through normalized, which repairs the list;
 * moved returns a changed copy, and rawValues gives the texts to store.
 */
#include "CorvellaCore/MenuBar/MenuBarChoices.h"

#include <algorithm>
#include <utility>

namespace corvella::MenuBarChoices {

MenuBarIconMode iconMode(const std::optional<std::string>& stored) {
    if (!stored)
        return MenuBarIconMode::glyph;
    return fromString<MenuBarIconMode>(*stored).value_or(MenuBarIconMode::glyph);
}

MenuBarTabOrder normalized(const MenuBarTabOrder& order) {
    MenuBarTabOrder result;
    const auto keep = [&result](MenuBarTab tab) {
        if (std::find(result.begin(), result.end(), tab) == result.end())
            result.push_back(tab);
    };
    std::for_each(order.begin(), order.end(), keep);
    // Adds the tabs still missing, in default order: tools, tools, system becomes tools, system,
    // clipboard, overview, cleanup.
    std::for_each(defaultTabOrder.begin(), defaultTabOrder.end(), keep);
    return result;
}

MenuBarTabOrder tabOrder(const std::optional<std::vector<std::string>>& stored) {
    MenuBarTabOrder order;
    if (stored) {
        for (const std::string& raw : *stored) {
            if (const std::optional<MenuBarTab> tab = fromString<MenuBarTab>(raw))
                order.push_back(*tab);
        }
    }
    return normalized(order);
}

std::vector<std::string> rawValues(const MenuBarTabOrder& order) {
    std::vector<std::string> raw;
    raw.reserve(order.size());
    for (MenuBarTab tab : order)
        raw.emplace_back(toString(tab));
    return raw;
}

std::optional<MenuBarTabOrder> moved(const MenuBarTabOrder& order, MenuBarTab tab, int delta) {
    const auto found = std::find(order.begin(), order.end(), tab);
    if (found == order.end())
        return std::nullopt;
    // Signed arithmetic lets a move left from position 0 give -1, which the range test catches,
    // where an unsigned index would wrap.
    const auto position = static_cast<long long>(found - order.begin());
    const long long target = position + delta;
    if (target < 0 || target >= static_cast<long long>(order.size()))
        return std::nullopt;
    MenuBarTabOrder result = order;
    // The two tabs trade places and those between them stay, so a delta of 2 turns A, B, C into C,
    // B, A.
    std::swap(result[static_cast<std::size_t>(position)], result[static_cast<std::size_t>(target)]);
    return result;
}

} // namespace corvella::MenuBarChoices
