#pragma once

#include "CorvellaCore/ColorPicker/PaletteExportFormat.h"

#include <QString>

namespace corvella {

// The name of an export format in the interface language ("JSON" and "Tailwind 4 (@theme)" are
// the same in every language).
QString paletteExportLabel(PaletteExportFormat format);

} // namespace corvella
