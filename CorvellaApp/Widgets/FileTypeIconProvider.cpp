/*
 * Picks icons from the current icon theme and falls back to Qt's own where the theme has none. The
 * overload for a file sorts directories from files and ends in the overload for an icon type,
 * which supplies its drive, folder and plain file icons.
 */
#include "CorvellaApp/Widgets/FileTypeIconProvider.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace corvella {

namespace {

QIcon themed(const QString& name, const QString& generic, const QIcon& fallback) {
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    if (!generic.isEmpty() && QIcon::hasThemeIcon(generic))
        return QIcon::fromTheme(generic);
    return fallback;
}

} // namespace

QIcon FileTypeIconProvider::icon(IconType type) const {
    switch (type) {
    case Folder:
        return themed(QStringLiteral("folder"), QString(), QFileIconProvider::icon(type));
    case File:
        return themed(QStringLiteral("text-x-generic"), QString(), QFileIconProvider::icon(type));
    case Drive:
        return themed(QStringLiteral("drive-harddisk"), QString(), QFileIconProvider::icon(type));
    case Computer:
        return themed(QStringLiteral("computer"), QString(), QFileIconProvider::icon(type));
    case Desktop:
        // The one type with a second choice: a theme without a desktop icon shows its folder here.
        return themed(QStringLiteral("user-desktop"), QStringLiteral("folder"),
                      QFileIconProvider::icon(type));
    case Trashcan:
        return themed(QStringLiteral("user-trash"), QString(), QFileIconProvider::icon(type));
    case Network:
        return themed(QStringLiteral("network-workgroup"), QString(), QFileIconProvider::icon(type));
    }
    return QFileIconProvider::icon(type);
}

QIcon FileTypeIconProvider::icon(const QFileInfo& info) const {
    if (info.isDir()) {
        if (info.isRoot())
            return icon(Drive);
        return icon(Folder);
    }
    // A name such as `a.png` is tried as `image-png`, then `image-x-generic`, then the icon of
    // `File`.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return themed(type.iconName(), type.genericIconName(), icon(File));
}

} // namespace corvella
