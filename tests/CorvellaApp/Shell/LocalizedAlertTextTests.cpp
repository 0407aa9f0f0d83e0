/*
 * Checks how an alert message becomes a title and a body in the chosen language. The object under
 * test asks one function for the language and another for the bundle; the first tests hand it
 * fixed answers and a table in memory, the later ones use the simulated host's defaults and the
 * shipped catalogues. English takes the fixed wording, while Vietnamese looks up the title and the
 * sentences of the body one by one and falls back to English for a missing one.
 */
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaApp/Shell/LocalizedAlertText.h"
#include "CorvellaCore/Domain/EnglishAlertText.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include <map>

namespace corvella {
namespace {

// A translation table in memory, standing in for the compiled Vietnamese file.
class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(std::map<std::string, QString> table) : table_(std::move(table)) {}

    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        if (std::string(context) != "LocalizedAlertText")
            return {};
        const auto found = table_.find(sourceText);
        // A null QString is Qt's sign for "no translation". An absent key gives it here and a
        // foreign context gives it above, and the text then comes out in English.
        return found == table_.end() ? QString() : found->second;
    }
    // The base class reports itself empty as long as no file has been loaded, which is the case
    // here; without this override the table would pass for a translator with nothing in it.
    bool isEmpty() const override { return false; }

private:
    std::map<std::string, QString> table_;
};

// A Vietnamese bundle made of the given table.
std::unique_ptr<LocalizationBundle> tableBundle(std::map<std::string, QString> table) {
    return std::make_unique<LocalizationBundle>(std::make_unique<TableTranslator>(std::move(table)));
}

// Texts in `language`, taken from `bundle` whatever the language.
LocalizedAlertText localizedWith(AppLocale language, const LocalizationBundle& bundle) {
    // The language is copied into the first function, but the bundle is held by reference and must
    // outlive the returned object. The written return type matters: without it the second lambda
    // would return the bundle by value instead of a reference.
    return LocalizedAlertText([language] { return language; },
                              [&bundle](AppLocale) -> const LocalizationBundle& { return bundle; });
}

// The set covers a list of uncleared places and an empty one, a count of one and of several, and a
// temperature below zero, so the wordings are compared over these forms.
const AlertMessage messages[] = {
    AlertMessage::cleanupFinished("1.2 GB", 3, {"Xcode DerivedData", "npm cache"}),
    AlertMessage::cleanupFinished("0 KB", 1, {}),
    AlertMessage::systemHot(-3, 0),
    AlertMessage::systemHot(91, 90),
    AlertMessage::batteryLow(9),
};

TEST(LocalizedAlertTextTest, EnglishIsTheFixedWordingEvenWithTranslationsAtHand) {
    const auto bundle = tableBundle({{"Battery low", QString::fromUtf8("Pin yếu")}});
    const LocalizedAlertText localized = localizedWith(AppLocale::en, *bundle);
    for (const auto& message : messages)
        EXPECT_EQ(localized.text(message), EnglishAlertText().text(message));
}

TEST(LocalizedAlertTextTest, VietnameseWithoutTranslationsFallsBackToEnglishWithValues) {
    const LocalizationBundle english;
    const LocalizedAlertText localized = localizedWith(AppLocale::vi, english);
    for (const auto& message : messages)
        EXPECT_EQ(localized.text(message), EnglishAlertText().text(message));
}

TEST(LocalizedAlertTextTest, VietnameseUsesTranslationsAndEnglishForMissingKeys) {
    const auto bundle = tableBundle({
        {"Scheduled cleanup finished", QString::fromUtf8("Đã dọn dẹp theo lịch")},
        {"Moved %1 to the Trash from %2 locations.",
         QString::fromUtf8("Đã chuyển %1 vào Thùng rác từ %2 vị trí.")},
        // "Not fully cleared: %1." is left untranslated.
        {"%1°C (threshold %2°C)", QString::fromUtf8("%1°C (ngưỡng %2°C)")},
        {"%1% left — plug in the charger", QString::fromUtf8("còn %1% — hãy cắm sạc")},
    });
    const LocalizedAlertText localized = localizedWith(AppLocale::vi, *bundle);

    // The title and the first sentence come from the table. The second sentence is not in it and
    // stays English, yet its names are still filled in: the list is joined with commas and put at
    // %1.
    EXPECT_EQ(localized.text(AlertMessage::cleanupFinished("1.2 GB", 3, {"Logs", "npm cache"})),
              (AlertText{"Đã dọn dẹp theo lịch",
                         "Đã chuyển 1.2 GB vào Thùng rác từ 3 vị trí. Not fully cleared: Logs, npm cache."}));
    EXPECT_EQ(localized.text(AlertMessage::systemHot(85, 80)),
              (AlertText{"Your computer is running hot", "85°C (ngưỡng 80°C)"}));
    EXPECT_EQ(localized.text(AlertMessage::batteryLow(9)),
              (AlertText{"Battery low", "còn 9% — hãy cắm sạc"}));
}

TEST(LocalizedAlertTextTest, ValuesThatLookLikePlaceholdersAreInsertedVerbatim) {
    const LocalizationBundle english;
    const LocalizedAlertText localized = localizedWith(AppLocale::vi, english);
    // Filling the places one after the other would break this: once "%2" stands at %1, putting 4
    // at %2 would also hit the inserted value and give "Moved 4 to the Trash from 4 locations".
    EXPECT_EQ(localized.text(AlertMessage::cleanupFinished("%2", 4, {"%1 cache"})).body,
              "Moved %2 to the Trash from 4 locations. Not fully cleared: %1 cache.");
}

TEST(LocalizedAlertTextTest, TheLanguageChosenNowDecidesEachTextWhateverTheViewsHaveInstalled) {
    auto& defaults = test::simulatedHost().userDefaults;
    // One object serves the whole test, so a language remembered at construction would show up as
    // English text after the switch to Vietnamese below.
    const LocalizedAlertText localized;
    // The views keep the translations installed at start (none: English) throughout.
    ASSERT_EQ(QCoreApplication::translate("LocalizedAlertText", "Battery low"),
              QStringLiteral("Battery low"));

    // Nothing stored: the system language (the tests run in the C locale) decides.
    EXPECT_EQ(localized.text(AlertMessage::batteryLow(5)),
              (AlertText{"Battery low", "5% left — plug in the charger"}));
    defaults.set(AppLocale::preferenceKey, std::string("vi"));
    EXPECT_EQ(localized.text(AlertMessage::batteryLow(5)), (AlertText{"Pin yếu", "Còn 5% — hãy cắm sạc"}));
    EXPECT_EQ(localized.text(AlertMessage::systemHot(91, 90)).body, "91°C (ngưỡng 90°C)");
    // Only the exact codes count.
    defaults.set(AppLocale::preferenceKey, std::string("VI"));
    EXPECT_EQ(localized.text(AlertMessage::batteryLow(5)).title, "Battery low");
    defaults.set(AppLocale::preferenceKey, std::string("en"));
    EXPECT_EQ(localized.text(AlertMessage::batteryLow(5)).title, "Battery low");
}

// The design writes "from 1 locations"; Corvella keeps the grammatical number, in both languages
// and with the catalogues the program ships.
TEST(LocalizedAlertTextTest, OneLocationIsSingularAndAnyOtherCountPluralInEitherLanguage) {
    auto& defaults = test::simulatedHost().userDefaults;
    const LocalizedAlertText localized;
    const struct {
        const char* language;
        std::int64_t locations;
        const char* body;
    } cases[] = {
        {"en", 1, "Moved 5 MB to the Trash from 1 location."},
        {"en", 2, "Moved 5 MB to the Trash from 2 locations."},
        {"en", 0, "Moved 5 MB to the Trash from 0 locations."},
        {"vi", 1, "Đã chuyển 5 MB vào Thùng rác từ 1 vị trí."},
        {"vi", 2, "Đã chuyển 5 MB vào Thùng rác từ 2 vị trí."},
    };
    // Zero takes the plural in English, as 2 does. Vietnamese has one form for both counts, so its
    // two rows differ in the number alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.locations));
        defaults.set(AppLocale::preferenceKey, std::string(c.language));
        EXPECT_EQ(localized.text(AlertMessage::cleanupFinished("5 MB", c.locations, {})).body, c.body);
    }
    defaults.set(AppLocale::preferenceKey, std::string("en"));
}

} // namespace
} // namespace corvella
