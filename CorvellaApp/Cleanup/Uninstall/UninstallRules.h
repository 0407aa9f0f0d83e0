#pragma once

#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"
#include "CorvellaApp/Cleanup/Uninstall/UninstallModel.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::UninstallRules {

// What the Uninstall tab shows, the first that holds: the files of removed applications while
// that list is open, the chooser while no application is reviewed, else the review.
enum class Face { orphans, chooser, review };
Face face(bool hasOrphanGroups, bool hasUninstallApp);

// --- Chooser ------------------------------------------------------------------------------------
// The batch button's title for that many ticked applications.
QString batchTitle(int count);
// The batch button can be pressed: something is ticked and no batch runs.
bool batchEnabled(int count, bool isUninstalling);
// The dropped application to review: only the first address is looked at, and it must be a local
// file whose name ends in ".app" exactly.
std::optional<std::string> acceptsDrop(const QList<QUrl>& urls);
// The row's title: the name and the version when there is one.
QString nameLine(const AppUninstaller::InstalledApp& app);
QString lastOpenedLine(const std::optional<Date>& lastUsed);
// The row's detail line: the form of an application that is no bundle ("Flatpak", "AppImage"),
// then its last use.
QString detailLine(const AppUninstaller::InstalledApp& app);
// The theme icon that stands for an application, where its form names one: a Flatpak app's icon
// is named after its app id, an AppImage shows as a program. Empty where the file's own icon serves.
QString themeIconName(AppRemoval::AppKind kind, const std::string& bundleID);
// The row's size, none while the bundle is not measured yet; and its tooltip.
std::optional<QString> sizeText(const AppUninstaller::InstalledApp& app);
QString sizeTooltip(const AppUninstaller::InstalledApp& app);
// The sort choices in the order they are offered, with their English titles.
struct SortChoice {
    UninstallModel::AppSort sort;
    const char* title;
};
inline constexpr SortChoice sortChoices[] = {
    {UninstallModel::AppSort::name, QT_TRANSLATE_NOOP("corvella::UninstallChooser", "Name")},
    {UninstallModel::AppSort::size, QT_TRANSLATE_NOOP("corvella::UninstallChooser", "Size")},
    {UninstallModel::AppSort::lastUsed, QT_TRANSLATE_NOOP("corvella::UninstallChooser", "Last Opened")}};

// --- Review of one application ------------------------------------------------------------------
QString subtitle(const UninstallModel::UninstallApp& app);
// What an item is, and whether that deserves a warning colour.
struct KindLine {
    QString text;
    bool isWarning = false;
    bool operator==(const KindLine&) const = default;
};
KindLine kindLine(const AppUninstaller::Item& item);
// The review's "Move to Trash…" can be pressed: something is ticked, the items are listed, and the
// application is closed.
bool reviewTrashEnabled(bool hasSelection, bool isFindingLeftovers, bool appIsRunning);

// --- Files of removed applications --------------------------------------------------------------
bool orphanTrashEnabled(bool hasSelection, bool isFindingOrphans);
// The note under a group whose maker still has an application installed; empty without one.
QString vendorNote(const std::optional<std::string>& vendorApp);

// A byte count as the tab writes it (never below 0).
QString bytes(std::int64_t count);

} // namespace corvella::UninstallRules
