#include "CorvellaApp/Shell/ThemePreference.h"

#include "Host/Appearance.h"
#include "Host/Subscription.h"
#include "Host/UserDefaults.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <memory>
#include <optional>

namespace corvella {

namespace {

QPalette paletteOf(const QColor& window, const QColor& text, const QColor& base, const QColor& alternateBase,
                   const QColor& button, const QColor& highlight, const QColor& disabledText) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, alternateBase);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

// A palette is dark when its windows are darker than the text on them.
bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

// The observation of the desktop's preference while "system" is chosen; made on first use and
// never destroyed, like the application it serves.
host::Subscription& desktopPreferenceFollowed() {
    static auto* subscription = new host::Subscription;
    return *subscription;
}

// The desktop's own palette, kept before the first choice changes the application's.
std::optional<QPalette>& keptDesktopPalette() {
    static std::optional<QPalette> kept;
    return kept;
}

void keepDesktopPalette() {
    if (!keptDesktopPalette())
        keptDesktopPalette() = QApplication::palette();
}

void followDesktop(std::optional<host::ColorScheme> scheme) {
    // A palette with no role of its own: every role follows the desktop's theme again.
    QApplication::setPalette(QPalette());
    keptDesktopPalette() = QApplication::palette();
    if (!scheme || *scheme == host::ColorScheme::noPreference)
        return;
    const bool desktopPaletteIsDark = isDark(QApplication::palette());
    if (*scheme == host::ColorScheme::dark && !desktopPaletteIsDark)
        QApplication::setPalette(ThemePreference::darkPalette());
    else if (*scheme == host::ColorScheme::light && desktopPaletteIsDark)
        QApplication::setPalette(ThemePreference::lightPalette());
}

// Counts the choices applied and the desktop's changes heard: the desktop's answer to a read made
// before the latest of them is out of date.
unsigned& themeGeneration() {
    static unsigned generation = 0;
    return generation;
}

} // namespace

std::optional<ThemePreference> ThemePreference::fromString(std::string_view raw) {
    if (raw == "system")
        return ThemePreference(system);
    if (raw == "light")
        return ThemePreference(light);
    if (raw == "dark")
        return ThemePreference(dark);
    return std::nullopt;
}

std::string ThemePreference::toString() const {
    switch (value_) {
    case light:
        return "light";
    case dark:
        return "dark";
    case system:
        break;
    }
    return "system";
}

ThemePreference ThemePreference::stored(const host::UserDefaults& defaults) {
    if (const std::optional<std::string> raw = defaults.string(preferenceKey))
        if (const std::optional<ThemePreference> choice = fromString(*raw))
            return *choice;
    return system;
}

void ThemePreference::apply(const host::UserDefaults& defaults, host::Appearance& appearance) {
    apply(stored(defaults), appearance);
}

void ThemePreference::apply(ThemePreference choice, host::Appearance& appearance) {
    keepDesktopPalette();
    host::Subscription& followed = desktopPreferenceFollowed();
    const unsigned applied = ++themeGeneration();
    switch (choice) {
    case light:
        followed.reset();
        QApplication::setPalette(lightPalette());
        return;
    case dark:
        followed.reset();
        QApplication::setPalette(darkPalette());
        return;
    case system: {
        // Listening before reading, so that a change between the two is not missed.
        followed = appearance.observeColorScheme([](host::ColorScheme scheme) {
            ++themeGeneration();
            followDesktop(scheme);
        });
        // The desktop's answer may come over a bus: the desktop's own theme until it does.
        auto waiting = std::make_shared<bool>(true);
        appearance.readColorScheme([applied, waiting](std::optional<host::ColorScheme> scheme) {
            *waiting = false;
            if (themeGeneration() == applied)
                followDesktop(scheme);
        });
        if (*waiting)
            followDesktop(std::nullopt);
        return;
    }
    }
}

QPalette ThemePreference::desktopPalette() {
    if (const std::optional<QPalette>& kept = keptDesktopPalette())
        return *kept;
    return QApplication::palette();
}

QPalette ThemePreference::lightPalette() {
    return paletteOf(QColor(0xEC, 0xEC, 0xEC), QColor(0x1D, 0x1D, 0x1F), Qt::white, QColor(0xF5, 0xF5, 0xF5),
                     QColor(0xFA, 0xFA, 0xFA), QColor(0x0A, 0x64, 0xD8), QColor(0x9A, 0x9A, 0x9A));
}

QPalette ThemePreference::darkPalette() {
    return paletteOf(QColor(0x32, 0x32, 0x34), QColor(0xEB, 0xEB, 0xF0), QColor(0x1E, 0x1E, 0x20),
                     QColor(0x2A, 0x2A, 0x2C), QColor(0x3C, 0x3C, 0x3F), QColor(0x0A, 0x84, 0xFF),
                     QColor(0x7A, 0x7A, 0x7E));
}

} // namespace corvella
