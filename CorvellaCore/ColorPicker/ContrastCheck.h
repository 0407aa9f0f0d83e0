#pragma once

#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <optional>
#include <string>
#include <string_view>

namespace corvella {

// The WCAG 2 contrast of two colors and its four pass levels. Every level is tested on the
// unrounded ratio; the text is rounded down, so a shown value never exceeds the tested one.
struct ContrastCheck {
    double ratio = 1; // 1 to 21

    // The order of the two colors does not matter.
    ContrastCheck(const PickedColor& first, const PickedColor& second);

    // The check of two HEX texts as they stand (nothing trimmed); no value when either is not a
    // HEX color.
    static std::optional<ContrastCheck> fromHexTexts(std::string_view first, std::string_view second);

    bool normalTextAA() const { return ratio >= 4.5; }
    bool largeTextAA() const { return ratio >= 3; }
    bool normalTextAAA() const { return ratio >= 7; }
    bool largeTextAAA() const { return ratio >= 4.5; }
    // The ratio rounded down to hundredths, e.g. "4.54:1".
    std::string text() const;

    bool operator==(const ContrastCheck&) const = default;
};

} // namespace corvella
