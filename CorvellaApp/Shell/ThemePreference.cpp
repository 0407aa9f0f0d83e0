#include "CorvellaApp/Shell/ThemePreference.h"

#include "Host/Appearance.h"
#include "Host/Subscription.h"
#include "Host/UserDefaults.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPalette>

#include <cmath>
#include <memory>
#include <optional>

namespace corvella {

namespace {

// The palette with a readable secondary text colour; unchanged when it has one.
QPalette withReadableSecondaryText(QPalette palette) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QPalette inGroup = palette;
        inGroup.setCurrentColorGroup(group);
        const QColor secondary = ThemePreference::secondaryText(inGroup);
        if (palette.color(group, QPalette::PlaceholderText) != secondary)
            palette.setColor(group, QPalette::PlaceholderText, secondary);
    }
    return palette;
}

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
    return withReadableSecondaryText(palette);
}

// Gives the application's palette a readable secondary text colour each time it changes: a theme
// of the desktop's may change it while the program runs, with a placeholder colour made for
// another brightness.
class SecondaryTextKeeper final : public QObject {
public:
    using QObject::QObject;
    static void install() {
        static SecondaryTextKeeper* keeper = nullptr;
        if (keeper || !qApp)
            return;
        keeper = new SecondaryTextKeeper(qApp);
        qApp->installEventFilter(keeper);
        keeper->mend();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            mend();
        return false;
    }

private:
    void mend() {
        const QPalette current = QApplication::palette();
        const QPalette mended = withReadableSecondaryText(current);
        if (mended != current)
            QApplication::setPalette(mended);
    }
};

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
    SecondaryTextKeeper::install();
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

double ThemePreference::contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& color) {
        const auto channel = [](double value) {
            return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
               0.0722 * channel(color.blueF());
    };
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor ThemePreference::secondaryText(const QPalette& palette) {
    constexpr double readable = 4.5;
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const auto readsWell = [&](QColor color) {
        // A translucent colour is seen over the window.
        if (color.alphaF() < 1.0) {
            const double a = color.alphaF();
            color = QColor::fromRgbF(static_cast<float>(color.redF() * a + window.redF() * (1 - a)),
                                     static_cast<float>(color.greenF() * a + window.greenF() * (1 - a)),
                                     static_cast<float>(color.blueF() * a + window.blueF() * (1 - a)));
        }
        return contrast(color, window) >= readable && contrast(color, base) >= readable;
    };
    const QColor placeholder = palette.color(QPalette::PlaceholderText);
    if (readsWell(placeholder))
        return placeholder;
    // The text colour faded towards the window, a little less each step, until it reads well; the
    // text colour itself where the palette allows no fading at all.
    const QColor text = palette.color(QPalette::WindowText);
    for (int step = 50; step < 100; step += 5) {
        const double t = step / 100.0;
        const QColor faded =
            QColor::fromRgbF(static_cast<float>(text.redF() * t + window.redF() * (1 - t)),
                             static_cast<float>(text.greenF() * t + window.greenF() * (1 - t)),
                             static_cast<float>(text.blueF() * t + window.blueF() * (1 - t)));
        if (readsWell(faded))
            return faded;
    }
    return text;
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
