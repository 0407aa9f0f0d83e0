#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"

#include "CorvellaApp/Shell/AppLocale.h"

namespace corvella::JunkTargetText {

namespace {

constexpr const char* context = "corvella::JunkTargetText";

// The built-in details, which are their translation keys ("%1" alone needs none).
[[maybe_unused]] constexpr const char* details[] = {
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Permanently empties %1"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "%1 — apps rebuild these on demand"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Build cache, regenerated on the next build"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText",
                      "Symbols for every iOS version this computer has connected to"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Past archives — check before deleting"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Cloned package checkouts, re-fetched on demand"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "%1 — restored by the next build"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Downloaded bottles, re-fetched on demand"),
};

} // namespace

QString detail(const JunkTarget& target, const std::string& homeDirectory) {
    const auto text = target.detailText(homeDirectory);
    if (!text)
        return QString::fromStdString(target.detail);
    const QString path = QString::fromStdString(text->path);
    if (text->format == "%1")
        return path;
    const QString wording = AppLocale::text(context, text->format.c_str());
    return wording.contains(QLatin1String("%1")) ? wording.arg(path) : wording;
}

} // namespace corvella::JunkTargetText
