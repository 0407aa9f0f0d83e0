/*
 * Maps an export format to the label shown for it, looking two of them up in the interface
 * language and returning fixed text for the others.
 */
#include "CorvellaApp/ColorPicker/PaletteExportLabel.h"

#include "CorvellaApp/Shell/AppLocale.h"

#include <QCoreApplication>

namespace corvella {

QString paletteExportLabel(PaletteExportFormat format) {
    switch (format) {
    case PaletteExportFormat::css:
        return AppLocale::text("PaletteExportFormat",
                               QT_TRANSLATE_NOOP("PaletteExportFormat", "CSS Variables"));
    case PaletteExportFormat::json:
        return QStringLiteral("JSON");
    case PaletteExportFormat::swiftUI:
        return AppLocale::text("PaletteExportFormat",
                               QT_TRANSLATE_NOOP("PaletteExportFormat", "SwiftUI Color Extension"));
    case PaletteExportFormat::tailwind:
        return QStringLiteral("Tailwind 4 (@theme)");
    }
    // Reached only by a value outside the cases above, which gets a null string.
    return {};
}

} // namespace corvella
