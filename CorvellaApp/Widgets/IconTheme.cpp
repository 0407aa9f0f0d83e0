/*
 * Switches the program to Adwaita when no theme or only hicolor is set and Adwaita is found on
 * disk.
 */
#include "CorvellaApp/Widgets/IconTheme.h"

#include <QDir>
#include <QIcon>

namespace corvella {

namespace {

const QString adwaita = QStringLiteral("Adwaita");

bool installed(const QString& theme) {
    // Paths that start with a colon are Qt resources, not folders on disk, so they don't count.
    for (const QString& folder : QIcon::themeSearchPaths())
        if (!folder.startsWith(QLatin1Char(':')) &&
            QDir(folder).exists(theme + QStringLiteral("/index.theme")))
            return true;
    return false;
}

} // namespace

QString chooseIconTheme() {
    const QString current = QIcon::themeName();
    if ((current.isEmpty() || current == QLatin1String("hicolor")) && installed(adwaita))
        QIcon::setThemeName(adwaita);
    return QIcon::themeName();
}

} // namespace corvella
