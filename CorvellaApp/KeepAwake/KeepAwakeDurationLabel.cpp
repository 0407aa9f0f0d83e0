/*
 * Turns a session length in minutes into a label in the interface language. The core chooses the
 * English text for the length, and that text then serves as the key for a lookup in the
 * "KeepAwakeDuration" translation context.
 */
#include "CorvellaApp/KeepAwake/KeepAwakeDurationLabel.h"

#include "CorvellaCore/KeepAwake/KeepAwakeDurationText.h"

#include <QCoreApplication>

namespace corvella::KeepAwakeDurationLabel {

namespace {

// The core gives the English texts; these marks put them in the translation files.
[[maybe_unused]] constexpr const char* longTexts[] = {
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "Until turned off"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "15 minutes"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "30 minutes"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "1 hour"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "2 hours"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "4 hours"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "15 min"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "30 min"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "1 h"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "2 h"),
    QT_TRANSLATE_NOOP("KeepAwakeDuration", "4 h"),
};

// Qt returns the source text when no translator has an entry for it, so an unmarked text such as
// "∞" comes through unchanged. The context must equal the one in the marks above.
QString translated(const std::string& english) {
    return QCoreApplication::translate("KeepAwakeDuration", english.c_str());
}

} // namespace

QString title(std::int64_t minutes) {
    return translated(KeepAwakeDurationText::title(minutes));
}

QString shortTitle(std::int64_t minutes) {
    return translated(KeepAwakeDurationText::shortTitle(minutes));
}

} // namespace corvella::KeepAwakeDurationLabel
