/*
 * Checks how the language and the theme are chosen from the user defaults and carried into texts,
 * views and the application palette. Texts looked up through the bundle follow the stored choice
 * at the time of the lookup, while texts translated by Qt change when installTranslator() is
 * called after the choice is stored. The translator, the default locale and the palette belong to
 * the whole process, so the tests that install Vietnamese put English back at the end. Theme
 * choices need an exact match too and take effect through apply().
 */
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/ColorPicker/PaletteExportLabel.h"
#include "CorvellaApp/ColorPicker/PalettesSection.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/ThemePreference.h"
#include "Host/Simulated/SimulatedUserDefaults.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QPalette>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace corvella;

namespace {

TEST(AppLocaleTest, SelectedLanguageComesFromTheExactStoredChoiceElseTheSystemLanguage) {
    struct Case {
        std::optional<std::string> stored;
        QLocale system;
        AppLocale expected;
    };
    // The misspelt codes are paired with a system language that gives the opposite answer: "EN" on
    // a Vietnamese system must give vi, where a lookup that ignored case would give en, and "Vi"
    // on an English one must give en. French and the C locale have no language of their own here
    // and end in English.
    const Case cases[] = {
        {std::nullopt, QLocale(QLocale::Vietnamese, QLocale::Vietnam), AppLocale::vi},
        {std::nullopt, QLocale(QLocale::French, QLocale::France), AppLocale::en},
        {std::nullopt, QLocale::c(), AppLocale::en},
        {"en", QLocale(QLocale::Vietnamese, QLocale::Vietnam), AppLocale::en},
        {"vi", QLocale(QLocale::English, QLocale::UnitedStates), AppLocale::vi},
        {"EN", QLocale(QLocale::Vietnamese, QLocale::Vietnam), AppLocale::vi},
        {"Vi", QLocale(QLocale::English, QLocale::UnitedStates), AppLocale::en},
        {"", QLocale(QLocale::Vietnamese, QLocale::Vietnam), AppLocale::vi},
        {"fr", QLocale(QLocale::English, QLocale::UnitedStates), AppLocale::en},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>") + " on " + c.system.name().toStdString());
        host::SimulatedUserDefaults defaults;
        if (c.stored)
            defaults.set(AppLocale::preferenceKey, *c.stored);
        EXPECT_EQ(AppLocale::selected(defaults, c.system), c.expected);
    }
    // A stored value of another type is no choice either.
    host::SimulatedUserDefaults defaults;
    // A boolean under the key is not a string, so the lookup falls back to the system language,
    // here Vietnamese; English would mean that the fallback was missed.
    defaults.set(AppLocale::preferenceKey, true);
    EXPECT_EQ(AppLocale::selected(defaults, QLocale(QLocale::Vietnamese)), AppLocale::vi);
}

TEST(AppLocaleTest, RawValuesAreExact) {
    EXPECT_EQ(AppLocale::fromString("en"), AppLocale(AppLocale::en));
    EXPECT_EQ(AppLocale::fromString("vi"), AppLocale(AppLocale::vi));
    EXPECT_FALSE(AppLocale::fromString("VI"));
    EXPECT_FALSE(AppLocale::fromString("vi-VN"));
    EXPECT_EQ(AppLocale(AppLocale::vi).toString(), "vi");
}

TEST(AppLocaleTest, BundlesLookUpTextsWithTheEnglishWordingAsKey) {
    const LocalizationBundle& vietnamese = AppLocale::bundle(AppLocale::vi);
    // ASSERT stops here when the Vietnamese catalogue was not loaded; otherwise the lookups below
    // would return their English keys and fail with a less telling message.
    ASSERT_TRUE(vietnamese.hasTranslations());
    EXPECT_EQ(vietnamese.text("NotificationManager", "View Details"), QStringLiteral("Xem chi tiết"));
    EXPECT_EQ(vietnamese.text("AppDelegate", "Continue Anyway"), QStringLiteral("Vẫn tiếp tục"));
    // A key the bundle does not hold comes out in English.
    EXPECT_EQ(vietnamese.text("NotificationManager", "No such text"), QStringLiteral("No such text"));

    // English holds only the singular and plural forms of counted texts; the rest are their keys.
    const LocalizationBundle& english = AppLocale::bundle(AppLocale::en);
    EXPECT_EQ(english.text("NotificationManager", "View Details"), QStringLiteral("View Details"));

    // Without the language's translations the bundle is the English one.
    const LocalizationBundle missing("vi", QStringLiteral("/nonexistent/corvella-translations"));
    // The folder does not exist, so nothing is loaded; the object is still usable and answers with
    // the key.
    EXPECT_FALSE(missing.hasTranslations());
    EXPECT_EQ(missing.text("NotificationManager", "View Details"), QStringLiteral("View Details"));
}

TEST(AppLocaleTest, TheBundleFollowsTheStoredChoiceAtEveryUse) {
    host::SimulatedUserDefaults& defaults = test::simulatedHost().userDefaults;
    defaults.set(AppLocale::preferenceKey, std::string("vi"));
    // No defaults are passed to bundle(), so it has to read the host's own, and at each call: a
    // bundle remembered from the first use would still answer in Vietnamese after the switch
    // below.
    EXPECT_EQ(AppLocale::bundle().text("AppDelegate", "The database is at:"),
              QStringLiteral("Cơ sở dữ liệu nằm tại:"));
    defaults.set(AppLocale::preferenceKey, std::string("en"));
    EXPECT_EQ(AppLocale::bundle().text("AppDelegate", "The database is at:"),
              QStringLiteral("The database is at:"));
}

TEST(AppLocaleTest, TextsMadeOutsideViewsFollowTheChoiceWithoutTheViewsTranslator) {
    host::SimulatedUserDefaults& defaults = test::simulatedHost().userDefaults;
    // The views' translator stays the English one of the start throughout.
    defaults.set(AppLocale::preferenceKey, std::string("en"));
    // English is installed into Qt here and not replaced when the stored choice changes below, so
    // a Vietnamese text can come only from a lookup that reads the defaults itself.
    AppLocale::installTranslator();

    defaults.set(AppLocale::preferenceKey, std::string("vi"));
    EXPECT_EQ(AppLocale::text("NotificationManager", "View Details"), QStringLiteral("Xem chi tiết"));
    EXPECT_EQ(paletteExportLabel(PaletteExportFormat::css), QStringLiteral("Biến CSS"));
    EXPECT_EQ(paletteExportLabel(PaletteExportFormat::json), QStringLiteral("JSON"));
    defaults.set(AppLocale::preferenceKey, std::string("en"));
    EXPECT_EQ(AppLocale::text("NotificationManager", "View Details"), QStringLiteral("View Details"));
    EXPECT_EQ(paletteExportLabel(PaletteExportFormat::css), QStringLiteral("CSS Variables"));
}

TEST(AppLocaleTest, InstallingTheTranslatorTranslatesTheViews) {
    host::SimulatedUserDefaults& defaults = test::simulatedHost().userDefaults;
    defaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppLocale::installTranslator();
    EXPECT_EQ(QCoreApplication::translate("corvella::MainWindow", "Quit Corvella"),
              QStringLiteral("Thoát Corvella"));
    EXPECT_EQ(QCoreApplication::translate("corvella::ContentView", "Dock & Windows"),
              QStringLiteral("Dock & Cửa sổ"));
    EXPECT_EQ(QCoreApplication::translate("corvella::ContrastSection", "Contrast"),
              QStringLiteral("Độ tương phản"));
    // Numbers and dates in the views follow the language as well.
    EXPECT_EQ(QLocale().language(), QLocale::Vietnamese);
    // Vietnamese swaps the two separators: 1234.5 with one decimal reads 1.234,5 there and 1,234.5
    // in English. A default-constructed QLocale is the process default, so this shows that
    // installTranslator() sets that too.
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1.234,5"));
    defaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
    EXPECT_EQ(QCoreApplication::translate("corvella::MainWindow", "Quit Corvella"),
              QStringLiteral("Quit Corvella"));
    EXPECT_EQ(QLocale().language(), QLocale::English);
    EXPECT_EQ(QLocale().toString(1234.5, 'f', 1), QStringLiteral("1,234.5"));
}

TEST(AppLocaleTest, EnglishCountsReadInTheSingularForOne) {
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
    const char* context = "corvella::LargeFilesTab";
    // The count is the last argument and picks the form: 1 gives "file" and 3 gives "files".
    // Without the English catalogue Qt would put the number in for %n and leave "file(s)"
    // standing.
    EXPECT_EQ(QCoreApplication::translate(context, "Move %n file(s) to the Trash?", nullptr, 1),
              QStringLiteral("Move 1 file to the Trash?"));
    EXPECT_EQ(QCoreApplication::translate(context, "Move %n file(s) to the Trash?", nullptr, 3),
              QStringLiteral("Move 3 files to the Trash?"));
}

TEST(AppLocaleTest, TheColorViewsComeOutInVietnamese) {
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    AppLocale::installTranslator();
    host::SimulatedHost& sim = test::simulatedHost();
    ColorPickerController colorPicker(ColorPickerController::Dependencies{
        .sampler = sim.screenColorSampler, .mainQueue = sim.mainQueue, .log = sim.log});
    colorPicker.addPalette();
    {
        PalettesSection section(colorPicker);
        EXPECT_EQ(section.title(), QStringLiteral("Bảng màu"));
        auto* copyAs = section.findChild<QToolButton*>(QStringLiteral("copyAsButton"));
        ASSERT_NE(copyAs, nullptr);
        EXPECT_EQ(copyAs->text(), QStringLiteral("Sao chép dạng"));
    }
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    AppLocale::installTranslator();
}

TEST(ThemePreferenceTest, StoredChoiceIsExactElseTheSystemIsFollowed) {
    const std::pair<std::optional<std::string>, ThemePreference> cases[] = {
        {std::nullopt, ThemePreference::system}, {"system", ThemePreference::system},
        {"light", ThemePreference::light},       {"dark", ThemePreference::dark},
        {"Dark", ThemePreference::system},       {"LIGHT", ThemePreference::system},
    };
    // An unknown spelling counts as no choice: "Dark" leads to the system theme and not to dark.
    // The defaults are new in each round, so a stored value cannot carry over to the next case.
    for (const auto& [stored, expected] : cases) {
        SCOPED_TRACE(stored.value_or("<none>"));
        host::SimulatedUserDefaults defaults;
        if (stored)
            defaults.set(ThemePreference::preferenceKey, *stored);
        EXPECT_EQ(ThemePreference::stored(defaults), expected);
    }
}

TEST(ThemePreferenceTest, ApplySetsTheChosenPaletteAndSystemRestoresTheDesktopOne) {
    // The desktop's own colour has to be read before the first apply(), since that replaces the
    // application palette; it is the value that following the system must bring back at the end.
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    host::SimulatedUserDefaults& defaults = test::simulatedHost().userDefaults;

    defaults.set(ThemePreference::preferenceKey, std::string("dark"));
    ThemePreference::apply(defaults, test::simulatedHost().appearance);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              ThemePreference::darkPalette().color(QPalette::Window));
    // Lightness runs from 0 to 255, so 128 splits the range in the middle: below it the window
    // counts as dark, above it as light.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 128);

    defaults.set(ThemePreference::preferenceKey, std::string("light"));
    ThemePreference::apply(defaults, test::simulatedHost().appearance);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 128);

    // From dark back to following the system removes the dark palette at once.
    defaults.set(ThemePreference::preferenceKey, std::string("dark"));
    // A light palette left in place could match a light desktop by chance; starting from dark
    // makes a palette that was not removed show up in the comparison.
    ThemePreference::apply(defaults, test::simulatedHost().appearance);
    defaults.set(ThemePreference::preferenceKey, std::string("system"));
    ThemePreference::apply(defaults, test::simulatedHost().appearance);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktopWindow);
}

} // namespace
