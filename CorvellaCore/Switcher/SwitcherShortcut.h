/*
 * Defines the switcher's two choices as enumerations and gives each an EnumText table that pairs
 * its values with their text. Enumerators and pairs are listed separately, so a value added to one
 * has to be added to the other by hand.
 */
#pragma once

#include "CorvellaCore/Domain/EnumText.h"

namespace corvella {

// Which shortcut opens the window switcher.
enum class SwitcherShortcut { commandTab, optionTab };

template <> struct EnumText<SwitcherShortcut> {
    static constexpr std::array cases{
        std::pair{SwitcherShortcut::commandTab, std::string_view("commandTab")},
        std::pair{SwitcherShortcut::optionTab, std::string_view("optionTab")},
    };
};

// Which windows the switcher lists.
enum class SwitcherScope { allDesktops, currentDesktop };

template <> struct EnumText<SwitcherScope> {
    static constexpr std::array cases{
        std::pair{SwitcherScope::allDesktops, std::string_view("allDesktops")},
        std::pair{SwitcherScope::currentDesktop, std::string_view("currentDesktop")},
    };
};

} // namespace corvella
