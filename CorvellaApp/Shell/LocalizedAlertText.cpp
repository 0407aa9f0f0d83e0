/*
 * Turns an alert message into a title and body in the chosen language. text() asks for the
 * language once; English goes straight to the fixed wording, and another language goes through
 * translatedText(), which picks the keys by message kind, looks them up in that language's bundle
 * and fills in the values. The language and the bundles come from functions passed in, with the
 * stored choice and the program's own bundles as the default.
 */
#include "CorvellaApp/Shell/LocalizedAlertText.h"

#include "CorvellaCore/Domain/EnglishAlertText.h"

#include <QCoreApplication>
#include <QString>

#include <type_traits>

namespace corvella {

namespace {

// Has to equal the literal in the QT_TRANSLATE_NOOP marks below, or the lookups find nothing and
// give English.
constexpr const char* context = "LocalizedAlertText";

// The lookup keys, marked for the translation tools.
const char* const cleanupTitle = QT_TRANSLATE_NOOP("LocalizedAlertText", "Scheduled cleanup finished");
const char* const cleanupMoved =
    QT_TRANSLATE_NOOP("LocalizedAlertText", "Moved %1 to the Trash from %2 locations.");
const char* const cleanupMovedFromOne =
    QT_TRANSLATE_NOOP("LocalizedAlertText", "Moved %1 to the Trash from 1 location.");
const char* const cleanupSkipped = QT_TRANSLATE_NOOP("LocalizedAlertText", "Not fully cleared: %1.");
const char* const hotTitle = QT_TRANSLATE_NOOP("LocalizedAlertText", "Your computer is running hot");
const char* const hotBody = QT_TRANSLATE_NOOP("LocalizedAlertText", "%1°C (threshold %2°C)");
const char* const batteryTitle = QT_TRANSLATE_NOOP("LocalizedAlertText", "Battery low");
// Only %1 is a placeholder; the percent sign after it is printed, so 15 gives "15% left".
const char* const batteryBody = QT_TRANSLATE_NOOP("LocalizedAlertText", "%1% left — plug in the charger");

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString decimal(std::int64_t value) {
    // Gives plain digits without group separators whatever the locale: 1200 becomes "1200".
    return QString::number(static_cast<qlonglong>(value));
}

QString joined(const std::vector<std::string>& names) {
    return fromUtf8(EnglishAlertText::joinedNames(names));
}

AlertText translatedText(const AlertMessage& message, const LocalizationBundle& bundle) {
    const auto translated = [&bundle](const char* key) { return bundle.text(context, key); };
    return std::visit(
        [&translated](const auto& m) -> AlertText {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, AlertMessage::CleanupFinished>) {
                // Exactly 1 has its own sentence; 0 takes the plural one. Both values go into a
                // single arg() call, so a "%2" inside the freed text would not be taken for a
                // placeholder.
                QString body = m.locations == 1
                                   ? translated(cleanupMovedFromOne).arg(fromUtf8(m.freed))
                                   : translated(cleanupMoved).arg(fromUtf8(m.freed), decimal(m.locations));
                if (!m.skipped.empty())
                    body += QLatin1Char(' ') + translated(cleanupSkipped).arg(joined(m.skipped));
                return {translated(cleanupTitle).toStdString(), body.toStdString()};
            } else if constexpr (std::is_same_v<M, AlertMessage::SystemHot>) {
                return {
                    translated(hotTitle).toStdString(),
                    translated(hotBody).arg(decimal(m.celsius), decimal(m.thresholdCelsius)).toStdString()};
            } else {
                // Takes whatever is left of the variant, so a new message kind needs its own
                // branch above; without one it compiles here only if it has a percent.
                return {translated(batteryTitle).toStdString(),
                        translated(batteryBody).arg(decimal(m.percent)).toStdString()};
            }
        },
        message.value);
}

} // namespace

// The second lambda spells out its reference return type; without it the bundle would be returned
// by value, which its deleted copy constructor forbids.
LocalizedAlertText::LocalizedAlertText()
    : LocalizedAlertText(
          [] { return AppLocale::selected(); },
          [](AppLocale locale) -> const LocalizationBundle& { return AppLocale::bundle(locale); }) {}

LocalizedAlertText::LocalizedAlertText(Language language, Bundles bundles)
    : language_(std::move(language)), bundles_(std::move(bundles)) {}

AlertText LocalizedAlertText::text(const AlertMessage& message) const {
    const AppLocale language = language_();
    if (language == AppLocale::en)
        return EnglishAlertText().text(message);
    return translatedText(message, bundles_(language));
}

} // namespace corvella
