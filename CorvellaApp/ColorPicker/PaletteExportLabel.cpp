#include "CorvellaApp/ColorPicker/PaletteExportLabel.h"

#include <QCoreApplication>

namespace corvella {

QString paletteExportLabel(PaletteExportFormat format) {
    switch (format) {
    case PaletteExportFormat::css:
        return QCoreApplication::translate("PaletteExportFormat", "CSS Variables");
    case PaletteExportFormat::json:
        return QStringLiteral("JSON");
    case PaletteExportFormat::swiftUI:
        return QCoreApplication::translate("PaletteExportFormat", "SwiftUI Color Extension");
    case PaletteExportFormat::tailwind:
        return QStringLiteral("Tailwind 4 (@theme)");
    }
    return {};
}

} // namespace corvella
