#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QLocale;
class QTranslator;

namespace corvella {

namespace host {
class UserDefaults;
}

// The texts of one interface language, looked up with their English wording (and the context
// they were marked in) as the key. The English bundle, and a key missing from another bundle,
// give the English wording.
class LocalizationBundle {
public:
    // The bundle that gives every text in English.
    LocalizationBundle();
    // The translations of `languageCode` ("corvella_<code>.qm") in `directory`; the English
    // bundle when there is no such file or it cannot be read.
    LocalizationBundle(const std::string& languageCode, const QString& directory);
    // The translations that `translator` holds; the English bundle when it holds none.
    explicit LocalizationBundle(std::unique_ptr<QTranslator> translator);
    ~LocalizationBundle();
    LocalizationBundle(const LocalizationBundle&) = delete;
    LocalizationBundle& operator=(const LocalizationBundle&) = delete;

    QString text(const char* context, const char* english) const;
    // True when this bundle holds translations, false for the English one.
    bool hasTranslations() const { return translator_ != nullptr; }
    // The translator behind the bundle, for the application's views; none for English.
    QTranslator* translator() const { return translator_.get(); }

    // Where the program's translations are kept.
    static QString resourceDirectory();

private:
    std::unique_ptr<QTranslator> translator_;
};

// The interface language the user chose: English or Vietnamese.
class AppLocale {
public:
    enum Value { en, vi };

    static constexpr const char* preferenceKey = "languagePreference";

    constexpr AppLocale(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // Exactly "en" or "vi"; any other text is no language.
    static std::optional<AppLocale> fromString(std::string_view raw);
    std::string toString() const;

    // Vietnamese when the language code of `locale` (by default the user's current one) is
    // exactly "vi", otherwise English.
    static AppLocale systemDefault();
    static AppLocale systemDefault(const QLocale& locale);

    // The stored "languagePreference" when it is "en" or "vi", otherwise the system default.
    // Read afresh at every call, from the user defaults `readChoiceFrom` names (the system default
    // when none does).
    static AppLocale selected();
    // Where the program's choice of language is stored: the user defaults that `defaults` answers
    // at each reading, or none. Set at launch, before any text is made.
    static void readChoiceFrom(std::function<const host::UserDefaults*()> defaults);
    static AppLocale selected(const host::UserDefaults& defaults, const QLocale& systemLocale);

    // The texts of the selected language, through which every text made outside a view is
    // looked up. Each language's bundle is loaded once and kept.
    static const LocalizationBundle& bundle();
    static const LocalizationBundle& bundle(AppLocale locale);
    // `english` (marked in `context`) in the language selected at this call, whatever
    // translations the views have installed.
    static QString text(const char* context, const char* english);

    // Puts the selected language's translations in effect for the application's views (tr()),
    // replacing the ones installed before, and makes the language the default locale (QLocale())
    // for the numbers and dates they show; views are told through a language-change event.
    static void installTranslator();

private:
    Value value_;
};

} // namespace corvella
