#include "CorvellaApp/Widgets/ProgramIcon.h"

namespace corvella {

QIcon programIcon() {
    return QIcon::fromTheme(QString::fromLatin1(programIconName),
                            QIcon(QStringLiteral(":/icons/corvella.svg")));
}

} // namespace corvella
