#pragma once

#include <optional>
#include <string>
#include <string_view>

class QColor;
class QPalette;

namespace corvella {

namespace host {
class Appearance;
class UserDefaults;
} // namespace host

// The appearance the user chose: follow the system, light or dark.
class ThemePreference {
public:
    enum Value { system, light, dark };

    static constexpr const char* preferenceKey = "themePreference";

    constexpr ThemePreference(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Exactly "system", "light" or "dark"; any other text is no choice.
    static std::optional<ThemePreference> fromString(std::string_view raw);
    std::string toString() const;

    // The stored "themePreference"; anything but "light" or "dark" follows the system.
    static ThemePreference stored(const host::UserDefaults& defaults);

    // Applies the choice stored in `defaults` to the whole application: the light or the dark
    // palette, or, for "system", the desktop's own look. While "system" is chosen the light or dark
    // preference that `appearance` tells is followed as it changes: the desktop's palette where it
    // already has that brightness, else our palette of the preferred kind; with no preference (or
    // none known) the desktop's palette as it is.
    static void apply(const host::UserDefaults& defaults, host::Appearance& appearance);
    static void apply(ThemePreference choice, host::Appearance& appearance);

    // The colour of secondary texts (captions, counts, explanations) on `palette`: its placeholder
    // colour where that reads well on its windows and fields, else its text colour faded towards
    // the window only as far as stays readable (a contrast of 4.5:1 where the palette allows).
    // Every palette the application shows carries it as its placeholder colour, which the views
    // take for their secondary texts; a palette the desktop changes while the program runs is
    // given it again.
    static QColor secondaryText(const QPalette& palette);
    // The contrast ratio of two colours, from 1 (the same) to 21 (black on white).
    static double contrast(const QColor& a, const QColor& b);

    static QPalette lightPalette();
    static QPalette darkPalette();
    // The desktop's own palette, whatever the application shows: as it was before a choice was
    // first applied (the application's palette until then).
    static QPalette desktopPalette();

private:
    Value value_;
};

} // namespace corvella
