#include "CorvellaApp/Widgets/ApplicationIcon.h"

#include <QFileInfo>

namespace corvella {

QIcon applicationIcon(const std::string& icon) {
    const QString name = QString::fromStdString(icon);
    if (name.isEmpty())
        return {};
    if (name.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(name) ? QIcon(name) : QIcon();
    return QIcon::hasThemeIcon(name) ? QIcon::fromTheme(name) : QIcon();
}

} // namespace corvella
