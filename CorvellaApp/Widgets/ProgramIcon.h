#pragma once

#include <QIcon>

namespace corvella {

// The name of the program's icon in the desktop's icon theme (installed into hicolor), which the
// desktop entries and the notifications name too.
inline constexpr const char* programIconName = "corvella";

// The program's icon: the icon theme's, else the copy built into the program, so that an
// uninstalled build shows it as well.
QIcon programIcon();

} // namespace corvella
