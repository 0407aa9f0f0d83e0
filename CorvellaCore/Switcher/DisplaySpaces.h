#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The desktops of one display as the window server reports them.
struct DisplaySpaces {
    struct Space {
        std::uint64_t id = 0;
        // The desktop holds a full-screen application and is not a normal desktop.
        bool isFullScreen = false;
        bool operator==(const Space&) const = default;
    };

    // The display's identifier as the window server reports it.
    std::string display;
    // The desktop the display shows now.
    std::uint64_t current = 0;
    // Every desktop of the display, in the window server's order.
    std::vector<Space> spaces;

    bool operator==(const DisplaySpaces&) const = default;

    // Reads the window server's answer about its managed displays: absent unless it is a list whose
    // elements are all dictionaries; a display that lacks its identifier, a numeric current desktop
    // or its list of desktops is left out, and so is a desktop without a numeric id. A number
    // counts only when it has a 64-bit value: not a number, an infinity or 1e300 is none.
    static std::optional<std::vector<DisplaySpaces>> parse(const PropertyValue& answer);
};

} // namespace corvella
