#pragma once

#include "CorvellaCore/Domain/EnumText.h"

namespace corvella {

// What a click on the Dock icon of the application already in front does.
enum class DockClickPreference { minimize, hide };

template <> struct EnumText<DockClickPreference> {
    static constexpr std::array cases{
        std::pair{DockClickPreference::minimize, std::string_view("minimize")},
        std::pair{DockClickPreference::hide, std::string_view("hide")},
    };
};

} // namespace corvella
