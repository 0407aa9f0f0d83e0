// Secondary texts (captions, counts, hints) take their colour from the palette as it is drawn, so
// they stay readable in a dark palette and follow a palette that changes while they are shown.
#include "CorvellaApp/Shell/ThemePreference.h"
#include "CorvellaApp/Widgets/CaptionLabel.h"
#include "CorvellaApp/Widgets/ToolsSectionHeader.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace corvella;

namespace {

constexpr double readable = 4.5;

// The colour a label's text is drawn in.
QColor drawnText(const QLabel& label) {
    return label.palette().color(QPalette::Active, label.foregroundRole());
}

// A desktop's dark palette whose placeholder colour was made for a light one: black at half
// strength, as a theme that sets no placeholder colour of its own leaves it.
QPalette darkDesktopPaletteWithALightPlaceholder() {
    QPalette palette(QColor(0x31, 0x36, 0x3b), QColor(0x20, 0x23, 0x26));
    palette.setColor(QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
    palette.setColor(QPalette::Base, QColor(0x1b, 0x1e, 0x20));
    palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 0, 128));
    return palette;
}

class SecondaryTextTest : public ::testing::Test {
protected:
    host::SimulatedHost& sim = test::simulatedHost();
    const QPalette before = QApplication::palette();

    void choose(const char* choice) {
        sim.userDefaults.set(ThemePreference::preferenceKey, std::string(choice));
        ThemePreference::apply(sim.userDefaults, sim.appearance);
    }
    ~SecondaryTextTest() override {
        choose("system");
        QApplication::setPalette(before);
    }
};

} // namespace

TEST_F(SecondaryTextTest, EveryPaletteTheApplicationShowsGivesReadableSecondaryText) {
    choose("system");
    const struct {
        const char* name;
        QPalette palette;
    } palettes[] = {{"light", ThemePreference::lightPalette()},
                    {"dark", ThemePreference::darkPalette()},
                    {"the desktop's dark one", darkDesktopPaletteWithALightPlaceholder()}};
    for (const auto& [name, palette] : palettes) {
        SCOPED_TRACE(name);
        // Set as the desktop's theme sets it: the application's palette changes under the program.
        QApplication::setPalette(palette);
        const QPalette shown = QApplication::palette();
        const QColor secondary = shown.color(QPalette::Active, QPalette::PlaceholderText);
        EXPECT_GE(ThemePreference::contrast(secondary, shown.color(QPalette::Window)), readable);
        EXPECT_GE(ThemePreference::contrast(secondary, shown.color(QPalette::Base)), readable);
        // Still quieter than the main text.
        EXPECT_LT(
            ThemePreference::contrast(secondary, shown.color(QPalette::Window)),
            ThemePreference::contrast(shown.color(QPalette::WindowText), shown.color(QPalette::Window)));
    }
}

// The captions, the tools tab's hints and section titles, made while the palette was light, are
// readable once the palette turns dark, as when the desktop's dark scheme is followed live.
TEST_F(SecondaryTextTest, SecondaryTextsMadeInALightPaletteFollowItToADarkOne) {
    choose("light");
    QWidget page;
    QLabel* caption = makeCaptionLabel(QStringLiteral("Lets Corvella switch windows"), &page);
    auto* hint = new QLabel(QStringLiteral("Press Ctrl+Alt+T to pin"), &page);
    ToolsSectionHeader::makeSecondaryCaption(*hint);
    auto* header = new ToolsSectionHeader("pin", QStringLiteral("Always on Top"), nullptr, &page);
    const std::pair<const char*, QLabel*> labels[] = {
        {"caption", caption}, {"hint", hint}, {"section title", header->titleLabel()}};
    page.show();

    for (const char* choice : {"dark", "light"}) {
        SCOPED_TRACE(choice);
        choose(choice);
        // Widgets take a new application palette on the next turn of the event loop.
        QCoreApplication::processEvents();
        const QColor window = page.palette().color(QPalette::Active, QPalette::Window);
        for (const auto& [name, label] : labels) {
            SCOPED_TRACE(name);
            EXPECT_GE(ThemePreference::contrast(drawnText(*label), window), readable);
            EXPECT_EQ(drawnText(*label),
                      QApplication::palette().color(QPalette::Active, QPalette::PlaceholderText));
        }
    }
}
