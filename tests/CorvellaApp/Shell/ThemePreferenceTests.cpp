// "system" appearance follows the desktop's light or dark preference as the desktop tells it.
#include "CorvellaApp/Shell/ThemePreference.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

#include <string>

using namespace corvella;
using host::ColorScheme;

namespace {

class ThemePreferenceFollowingTheDesktopTest : public ::testing::Test {
protected:
    // The offscreen desktop's own palette (a light one), as every test starts with it.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    host::SimulatedHost& sim = test::simulatedHost();

    void choose(const char* choice) {
        sim.userDefaults.set(ThemePreference::preferenceKey, std::string(choice));
        ThemePreference::apply(sim.userDefaults, sim.appearance);
    }
    static QColor window() { return QApplication::palette().color(QPalette::Window); }
    static QColor darkWindow() { return ThemePreference::darkPalette().color(QPalette::Window); }
};

} // namespace

TEST_F(ThemePreferenceFollowingTheDesktopTest, SystemTakesTheDesktopsPreferenceAndItsChanges) {
    ASSERT_GT(desktopWindow.lightness(), 128);
    sim.appearance.scheme = ColorScheme::dark;
    choose("system");
    EXPECT_EQ(window(), darkWindow());

    // The desktop's palette is light already: a preference for light keeps it.
    sim.appearance.change(ColorScheme::light);
    EXPECT_EQ(window(), desktopWindow);
    sim.appearance.change(ColorScheme::dark);
    EXPECT_EQ(window(), darkWindow());
    sim.appearance.change(ColorScheme::noPreference);
    EXPECT_EQ(window(), desktopWindow);

    // Applying "system" again listens once, not twice.
    choose("system");
    choose("system");
    EXPECT_EQ(sim.appearance.observerCount(), 1u);
}

TEST_F(ThemePreferenceFollowingTheDesktopTest, WithoutAnAnswerFromTheDesktopItsOwnPaletteStays) {
    // A dark palette chosen before, then "system" on a desktop that does not say.
    choose("dark");
    choose("system");
    EXPECT_EQ(sim.appearance.readCount, 1);
    EXPECT_EQ(window(), desktopWindow);
}

TEST_F(ThemePreferenceFollowingTheDesktopTest, AnExplicitChoiceIgnoresTheDesktopUntilSystemIsChosenAgain) {
    sim.appearance.scheme = ColorScheme::dark;
    for (const auto& [choice, lightWindow] : {std::pair{"light", true}, std::pair{"dark", false}}) {
        SCOPED_TRACE(choice);
        choose("system");
        choose(choice);
        EXPECT_EQ(sim.appearance.observerCount(), 0u);
        const QColor chosen = window();
        EXPECT_EQ(chosen.lightness() > 128, lightWindow);
        sim.appearance.change(lightWindow ? ColorScheme::dark : ColorScheme::light);
        sim.appearance.change(ColorScheme::noPreference);
        EXPECT_EQ(window(), chosen);
    }

    // Back to "system": the desktop's preference applies at once.
    sim.appearance.scheme = ColorScheme::dark;
    choose("system");
    EXPECT_EQ(window(), darkWindow());
}

TEST_F(ThemePreferenceFollowingTheDesktopTest, AnAnswerThatComesLaterAppliesUnlessSomethingNewerCameFirst) {
    sim.appearance.answersLater = true;
    sim.appearance.scheme = ColorScheme::dark;
    // Until the desktop answers, its own palette; then its answer.
    choose("dark");
    choose("system");
    EXPECT_EQ(window(), desktopWindow);
    sim.appearance.answer();
    EXPECT_EQ(window(), darkWindow());

    // A choice made while the desktop was being asked wins over the late answer.
    sim.appearance.scheme = ColorScheme::light;
    choose("system");
    choose("dark");
    sim.appearance.answer();
    EXPECT_EQ(window(), darkWindow());

    // So does a change the desktop told of meanwhile: the answer is older than it.
    choose("system");
    sim.appearance.change(ColorScheme::dark);
    sim.appearance.scheme = ColorScheme::light; // what the older read saw
    sim.appearance.answer();
    EXPECT_EQ(window(), darkWindow());
    sim.appearance.answersLater = false;
}
