#pragma once

#include <QString>

namespace corvella {

// Where the desktop names no icon theme of its own (Qt then reads only "hicolor", which holds
// applications' icons and no file types or symbols), the program's icons come from the Adwaita
// theme when it is installed; Adwaita inherits hicolor, so applications' icons are still found.
// A theme the desktop names is kept. Returns the theme in use afterwards.
QString chooseIconTheme();

} // namespace corvella
