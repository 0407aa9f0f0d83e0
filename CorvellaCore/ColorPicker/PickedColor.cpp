/*
 * Converts a color between 8-bit components, HEX text, HSL and code snippets, and measures its
 * luminance and contrast. Input comes in through the clamping constructor, which fromComponents()
 * and fromHex() also use, and string() picks the output form, drawing on hex(), hsl() or
 * unitText(). contrastRatio() compares the relative luminance of two colors, which is built from
 * linearized components.
 */
#include "CorvellaCore/ColorPicker/PickedColor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace corvella {

namespace {

std::int64_t clampComponent(std::int64_t value) {
    return std::clamp<std::int64_t>(value, 0, 255);
}

// Rounds half away from zero and clamps to 0...255 before converting, so no value (not even a
// non-finite one) reaches an integer conversion out of range.
std::int64_t componentFromUnit(double unit) {
    const double rounded = std::round(unit * 255.0);
    if (!(rounded >= 0.0)) // below zero, or not a number
        return 0;
    if (rounded >= 255.0)
        return 255;
    return static_cast<std::int64_t>(rounded);
}

int roundToInt(double value) {
    const double rounded = std::round(value);
    // Converting a double outside the range of int is undefined, so such values and NaN, which
    // fails both comparisons, give 0.
    if (!(rounded >= -1e9 && rounded <= 1e9))
        return 0;
    return static_cast<int>(rounded);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A component divided by 255, with three decimals and "." as the decimal point.
std::string unitText(std::int64_t component) {
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      static_cast<double>(component) / 255.0, std::chars_format::fixed, 3);
    return std::string(buffer.data(), result.ptr);
}

// Undoes the sRGB transfer curve, which is a straight line near black and a power curve above:
// component 10 (0.039) takes the line, 11 (0.043) the power.
double linearized(std::int64_t component) {
    const double x = static_cast<double>(component) / 255.0;
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
}

} // namespace

PickedColor::PickedColor(std::int64_t red, std::int64_t green, std::int64_t blue)
    : red(clampComponent(red)), green(clampComponent(green)), blue(clampComponent(blue)) {}

PickedColor PickedColor::fromComponents(double red, double green, double blue) {
    return PickedColor(componentFromUnit(red), componentFromUnit(green), componentFromUnit(blue));
}

std::optional<PickedColor> PickedColor::fromHex(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    // Six digits fill 24 bits, so the value cannot overflow: "3352D6" splits into 51, 82 and 214.
    return PickedColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

std::string PickedColor::hex() const {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const std::int64_t component : {red, green, blue}) {
        // The high four bits come first: 214 gives 13 and 6, written "D6".
        text += digits[(component >> 4) & 0xF];
        text += digits[component & 0xF];
    }
    return text;
}

std::string PickedColor::string(ColorFormat format) const {
    switch (format) {
    case ColorFormat::hex:
        return hex();
    case ColorFormat::rgb:
        return "rgb(" + std::to_string(red) + ", " + std::to_string(green) + ", " + std::to_string(blue) +
               ")";
    case ColorFormat::hsl: {
        const Hsl value = hsl();
        return "hsl(" + std::to_string(value.hue) + ", " + std::to_string(value.saturation) + "%, " +
               std::to_string(value.lightness) + "%)";
    }
    case ColorFormat::swiftUI:
        return "Color(red: " + unitText(red) + ", green: " + unitText(green) + ", blue: " + unitText(blue) +
               ")";
    case ColorFormat::nsColor:
        return "NSColor(srgbRed: " + unitText(red) + ", green: " + unitText(green) +
               ", blue: " + unitText(blue) + ", alpha: 1)";
    }
    return hex();
}

// Worked example: #3352D6 has blue as its maximum, so the hue is ((51 - 82) / 163 + 4) * 60 =
// 228.6, and the result is 229 degrees, 67% and 52%.
PickedColor::Hsl PickedColor::hsl() const {
    const double r = static_cast<double>(red) / 255.0;
    const double g = static_cast<double>(green) / 255.0;
    const double b = static_cast<double>(blue) / 255.0;
    const double maximum = std::max({r, g, b});
    const double minimum = std::min({r, g, b});
    const double delta = maximum - minimum;
    const double l = (maximum + minimum) * 0.5;
    const int lightness = roundToInt(l * 100.0);
    // Grays have no hue. Leaving here also avoids dividing by zero, both by delta and in the
    // saturation formula, whose divisor is zero only for black and white.
    if (delta == 0.0)
        return {0, 0, lightness};

    double h = 0;
    // Exact comparison works because `maximum` is a copy of one of the three values. On a tie the
    // earlier branch wins: yellow takes the red one and gets 1 * 60 = 60 degrees.
    if (r == maximum)
        h = std::fmod((g - b) / delta, 6.0);
    else if (g == maximum)
        h = (b - r) / delta + 2.0;
    else
        h = (r - g) / delta + 4.0;
    double hue = h * 60.0;
    // fmod keeps the sign, so reds that lean towards blue come out negative: #FF0080 gives -30.1,
    // which becomes 329.9.
    if (hue < 0)
        hue += 360.0;
    const int saturation = roundToInt(delta / (1.0 - std::fabs(2.0 * l - 1.0)) * 100.0);
    // A hue of 359.5 or more rounds to 360, which the remainder turns back into 0.
    return {roundToInt(hue) % 360, saturation, lightness};
}

double PickedColor::relativeLuminance() const {
    const double redTerm = 0.2126 * linearized(red);
    const double greenTerm = 0.7152 * linearized(green);
    const double blueTerm = 0.0722 * linearized(blue);
    return (redTerm + greenTerm) + blueTerm;
}

double PickedColor::contrastRatio(const PickedColor& other) const {
    const double first = relativeLuminance();
    const double second = other.relativeLuminance();
    // The 0.05 terms keep the divisor above zero for black; white on black gives 1.05 / 0.05 = 21.
    // Putting the larger luminance on top makes the order of the colors irrelevant.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

} // namespace corvella
