/*
 * Supplies the title and the detail line of a junk location from the texts it carries. The two
 * arrays are not read at run time; QT_TRANSLATE_NOOP marks their literals so that Qt's extraction
 * tool finds them. Titles are looked up through QCoreApplication and details through AppLocale,
 * under one context. A text that reaches the lookups has to match its array entry character for
 * character to be found.
 */
#include "CorvellaApp/Cleanup/Junk/JunkTargetText.h"

#include "CorvellaApp/Shell/AppLocale.h"

#include <QCoreApplication>

namespace corvella::JunkTargetText {

namespace {

// Has to equal the context spelled out in the macros below. Those repeat it as a literal because
// extraction reads the source text and does not evaluate this constant.
constexpr const char* context = "corvella::JunkTargetText";

// The texts of the built-in locations (`JunkTarget::defaults`), which are their translation keys:
// every view that shows a location takes its name and detail from here. The names, in the order
// of the locations:
[[maybe_unused]] constexpr const char* names[] = {
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Trash"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "App caches"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Logs"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Xcode DerivedData"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Xcode iOS DeviceSupport"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Xcode Archives"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Simulator caches"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "SwiftPM cache"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "NuGet packages"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "npm cache"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Yarn cache"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "pnpm store"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "pip cache"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Gradle cache"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "CocoaPods cache"),
    QT_TRANSLATE_NOOP("corvella::JunkTargetText", "Homebrew cache"),
};

// The details ("%1" alone needs none).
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

QString name(const JunkTarget& target) {
    return name(target.name);
}

QString name(const std::string& storedName) {
    // translate() hands back its source text when it finds no translation, which is how a custom
    // name comes through unchanged. A custom name equal to a key, such as "Logs", is translated
    // too.
    return QCoreApplication::translate(context, storedName.c_str());
}

QString detail(const JunkTarget& target, const std::string& homeDirectory) {
    const auto text = target.detailText(homeDirectory);
    // Without a format to fill in, the stored detail is shown and no lookup is made.
    if (!text)
        return QString::fromStdString(target.detail);
    const QString path = QString::fromStdString(text->path);
    if (text->format == "%1")
        return path;
    const QString wording = AppLocale::text(context, text->format.c_str());
    // Some details, such as "Downloaded bottles, re-fetched on demand", have no marker, and arg()
    // logs a warning on such a text. With one, "Permanently empties %1" and the path "~/Bin" give
    // "Permanently empties ~/Bin".
    return wording.contains(QLatin1String("%1")) ? wording.arg(path) : wording;
}

} // namespace corvella::JunkTargetText
