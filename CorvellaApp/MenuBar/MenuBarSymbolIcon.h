#pragma once

#include <QIcon>

#include <string_view>

namespace corvella {

// The icon for a symbol of the menu-bar panel: the panel's own symbols from the desktop's icon theme (a
// built-in icon where the theme has none), every other symbol as the application's table gives it.
QIcon menuBarSymbolIcon(std::string_view symbol);

} // namespace corvella
