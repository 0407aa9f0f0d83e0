/*
 * Turns the model's values into the texts, icon names and yes-or-no answers that the Uninstall
 * tab's widgets show. The functions keep no state and change nothing, so the widgets can ask again
 * after any change. Being free functions they have no tr() of their own, and they name the
 * translation context in each call. Optional values carry meaning here: a missing one becomes a
 * text of its own, an empty result or a zero, depending on the function.
 */
#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"

#include "CorvellaCore/Domain/ByteCountText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace corvella::UninstallRules {

// The order counts: with an orphan list open and an application under review, the orphan list is
// shown.
Face face(bool hasOrphanGroups, bool hasUninstallApp) {
    if (hasOrphanGroups)
        return Face::orphans;
    return hasUninstallApp ? Face::review : Face::chooser;
}

// A count of 0 or less gives the title without a number; 3 gives "Uninstall 3 Apps…" in English.
QString batchTitle(int count) {
    if (count <= 0)
        return QCoreApplication::translate("corvella::UninstallTab", "Uninstall…");
    return QCoreApplication::translate("corvella::UninstallTab", "Uninstall %n Apps…", nullptr, count);
}

bool batchEnabled(int count, bool isUninstalling) {
    return count > 0 && !isUninstalling;
}

// Judges the address by its text and doesn't look at the disk.
std::optional<std::string> acceptsDrop(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return std::nullopt;
    QString path = urls.first().toLocalFile();
    // A folder's address may end in a slash, so "/Applications/Foo.app/" becomes
    // "/Applications/Foo.app". The length check keeps a lone "/" from being cut to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The comparison minds the case, so "Foo.APP" is refused. A file named just ".app" is refused
    // too, as it has no name before the ending.
    if (!path.endsWith(QStringLiteral(".app")) || path.endsWith(QStringLiteral("/.app")))
        return std::nullopt;
    return path.toStdString();
}

QString nameLine(const AppUninstaller::InstalledApp& app) {
    QString line = QString::fromStdString(app.name);
    if (app.version)
        line += QLatin1Char(' ') + QString::fromStdString(*app.version);
    return line;
}

QString lastOpenedLine(const std::optional<Date>& lastUsed) {
    if (!lastUsed)
        return QCoreApplication::translate("corvella::UninstallTab", "Last opened: not recorded");
    // The cast drops fractions of a second, and the day is taken in the local time zone.
    const QDate day = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(lastUsed->secondsSince1970)).date();
    return QCoreApplication::translate("corvella::UninstallTab", "Last opened %1")
        .arg(QLocale().toString(day, QStringLiteral("d MMM yyyy")));
}

namespace {

// The name of an application's form, where it is no bundle.
QString formName(AppRemoval::AppKind kind) {
    // A bundle ends in the empty text, which detailLine() and subtitle() read as "no form to
    // name".
    switch (kind) {
    case AppRemoval::AppKind::flatpak:
        return QCoreApplication::translate("corvella::UninstallTab", "Flatpak");
    case AppRemoval::AppKind::appImage:
        return QCoreApplication::translate("corvella::UninstallTab", "AppImage");
    case AppRemoval::AppKind::bundle:
        break;
    }
    return {};
}

} // namespace

// A Flatpak app reads like "Flatpak · Last opened 5 Mar 2024", a bundle just "Last opened 5 Mar
// 2024".
QString detailLine(const AppUninstaller::InstalledApp& app) {
    const QString form = formName(app.kind);
    const QString lastOpened = lastOpenedLine(app.lastUsed);
    return form.isEmpty() ? lastOpened : form + QStringLiteral(" · ") + lastOpened;
}

QString themeIconName(AppRemoval::AppKind kind, const std::string& bundleID) {
    switch (kind) {
    case AppRemoval::AppKind::flatpak:
        return QString::fromStdString(bundleID);
    case AppRemoval::AppKind::appImage:
        // The file is a program, whatever its type's icon says.
        return QStringLiteral("application-x-executable");
    case AppRemoval::AppKind::bundle:
        break;
    }
    return {};
}

// Leftovers not measured yet count as 0, so a size can appear early and grow: 100 bytes for the
// application alone, then 140 once 40 bytes of leftovers are known.
std::optional<QString> sizeText(const AppUninstaller::InstalledApp& app) {
    if (!app.appBytes)
        return std::nullopt;
    return bytes(*app.appBytes + app.leftoverBytes.value_or(0));
}

QString sizeTooltip(const AppUninstaller::InstalledApp& app) {
    return QCoreApplication::translate("corvella::UninstallTab", "App %1, its data %2")
        .arg(bytes(app.appBytes.value_or(0)), bytes(app.leftoverBytes.value_or(0)));
}

// The first case that holds decides what stands before the id: the removal, then the version, then
// the form. A Flatpak app with version 2.1 therefore shows "2.1" and not "Flatpak".
QString subtitle(const UninstallModel::UninstallApp& app) {
    const QString id = QString::fromStdString(app.bundleID);
    if (app.isRemoved)
        return QCoreApplication::translate("corvella::UninstallTab", "Removed · %1").arg(id);
    if (app.version)
        return QString::fromStdString(*app.version) + QStringLiteral(" · ") + id;
    if (const QString form = formName(app.kind); !form.isEmpty())
        return form + QStringLiteral(" · ") + id;
    return id;
}

// The application itself is tested first, so it gets no warning even if it was also matched by
// name. A match by name is the one case that warns, since another application may share the files.
KindLine kindLine(const AppUninstaller::Item& item) {
    if (item.isAppBundle)
        return {QCoreApplication::translate("corvella::UninstallTab", "The app"), false};
    if (item.matchedByName)
        return {QCoreApplication::translate("corvella::UninstallTab",
                                            "Matched by the app's name: check it isn't shared with another app"),
                true};
    return {QCoreApplication::translate("corvella::UninstallTab", "Left in your home folder"), false};
}

bool reviewTrashEnabled(bool hasSelection, bool isFindingLeftovers, bool appIsRunning) {
    return hasSelection && !isFindingLeftovers && !appIsRunning;
}

// Unlike reviewTrashEnabled(), this asks for no closed application, as these files belong to
// removed ones.
bool orphanTrashEnabled(bool hasSelection, bool isFindingOrphans) {
    return hasSelection && !isFindingOrphans;
}

QString vendorNote(const std::optional<std::string>& vendorApp) {
    if (!vendorApp)
        return {};
    return QCoreApplication::translate("corvella::UninstallTab",
                                       "%1 from the same maker is still installed and may use these")
        .arg(QString::fromStdString(*vendorApp));
}

// A negative count is raised to 0 before formatting, so -5 reads the same as 0.
QString bytes(std::int64_t count) {
    return QString::fromStdString(ByteCountText::format(std::max<std::int64_t>(count, 0)));
}

} // namespace corvella::UninstallRules
