/*
 * Decides between English and Vietnamese and supplies the interface texts in that language. A
 * stored preference wins when it is a known code; otherwise the system locale decides. The choice
 * feeds two paths: text made outside views goes through bundle(), while installTranslator() hands
 * the same bundle's translator to Qt for tr(). readChoiceFrom() has to run first, since until then
 * selected() knows only the system locale. The source of the preference is shared behind a mutex.
 */
#include "CorvellaApp/Shell/AppLocale.h"

#include "Host/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <mutex>
#include <utility>

namespace corvella {

LocalizationBundle::LocalizationBundle() = default;

LocalizationBundle::LocalizationBundle(const std::string& languageCode, const QString& directory) {
    auto translator = std::make_unique<QTranslator>();
    const QString fileName = QStringLiteral("corvella_") + QString::fromStdString(languageCode);
    // A file that is unreadable or empty leaves translator_ null, and text() then returns the
    // English key itself.
    if (translator->load(fileName, directory) && !translator->isEmpty())
        translator_ = std::move(translator);
}

LocalizationBundle::LocalizationBundle(std::unique_ptr<QTranslator> translator) {
    if (translator && !translator->isEmpty())
        translator_ = std::move(translator);
}

LocalizationBundle::~LocalizationBundle() = default;

QString LocalizationBundle::text(const char* context, const char* english) const {
    if (translator_) {
        // An unknown key gives an empty string here, so a partly translated language shows English
        // in the gaps.
        const QString found = translator_->translate(context, english);
        if (!found.isEmpty())
            return found;
    }
    return QString::fromUtf8(english);
}

QString LocalizationBundle::resourceDirectory() {
    return QStringLiteral(":/i18n");
}

std::optional<AppLocale> AppLocale::fromString(std::string_view raw) {
    if (raw == "en")
        return AppLocale(en);
    if (raw == "vi")
        return AppLocale(vi);
    return std::nullopt;
}

std::string AppLocale::toString() const {
    return value_ == vi ? "vi" : "en";
}

AppLocale AppLocale::systemDefault() {
    return systemDefault(QLocale::system());
}

AppLocale AppLocale::systemDefault(const QLocale& locale) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return en;
    // The region plays no part: vi_VN gives vi, fr_FR gives en.
    return QLocale::languageToCode(locale.language()) == QStringLiteral("vi") ? vi : en;
}

namespace {

struct ChoiceSource {
    std::mutex mutex;
    std::function<const host::UserDefaults*()> defaults;
};

// Never destroyed: texts may be made while the process exits.
ChoiceSource& choiceSource() {
    static ChoiceSource* const source = new ChoiceSource;
    return *source;
}

} // namespace

void AppLocale::readChoiceFrom(std::function<const host::UserDefaults*()> defaults) {
    ChoiceSource& source = choiceSource();
    const std::lock_guard lock(source.mutex);
    source.defaults = std::move(defaults);
}

AppLocale AppLocale::selected() {
    ChoiceSource& source = choiceSource();
    std::function<const host::UserDefaults*()> defaults;
    {
        const std::lock_guard lock(source.mutex);
        // Copied under the lock and called after its release, so a callback that itself comes back
        // to selected() or readChoiceFrom() can't deadlock.
        defaults = source.defaults;
    }
    if (const host::UserDefaults* stored = defaults ? defaults() : nullptr)
        return selected(*stored, QLocale::system());
    return systemDefault();
}

AppLocale AppLocale::selected(const host::UserDefaults& defaults, const QLocale& systemLocale) {
    // A stored "fr" is no known language, so it falls through to the system locale as if nothing
    // were stored.
    if (const std::optional<std::string> stored = defaults.string(preferenceKey))
        if (const std::optional<AppLocale> chosen = fromString(*stored))
            return *chosen;
    return systemDefault(systemLocale);
}

const LocalizationBundle& AppLocale::bundle() {
    return bundle(selected());
}

const LocalizationBundle& AppLocale::bundle(AppLocale locale) {
    // Never destroyed: texts may be looked up while the process exits. Each is read when first
    // asked for, so a launch reads only the language it shows.
    // The English one holds only the singular and plural forms of counted texts; every other
    // text is its own key.
    if (locale == vi) {
        static const LocalizationBundle* const vietnamese =
            new LocalizationBundle("vi", LocalizationBundle::resourceDirectory());
        return *vietnamese;
    }
    static const LocalizationBundle* const english =
        new LocalizationBundle("en", LocalizationBundle::resourceDirectory());
    return *english;
}

QString AppLocale::text(const char* context, const char* english) {
    return bundle().text(context, english);
}

// The default locale is set before the translators are swapped, because Qt sends the
// language-change event during the swap and views that rebuild then must already format with the
// new locale. It also comes ahead of the early return, so it takes effect even when the translator
// stays the same.
void AppLocale::installTranslator() {
    // Dates and numbers in the views follow the chosen language too.
    QLocale::setDefault(QLocale(QString::fromStdString(selected().toString())));
    // Not owned: it points into a bundle that is never destroyed, or is null while no translations
    // are in effect.
    static QTranslator* installed = nullptr;
    QTranslator* wanted = bundle().translator();
    if (wanted == installed)
        return;
    if (installed)
        QCoreApplication::removeTranslator(installed);
    installed = wanted;
    if (installed)
        QCoreApplication::installTranslator(installed);
}

} // namespace corvella
