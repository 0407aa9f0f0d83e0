#pragma once

#include <QIcon>

#include <string>

namespace corvella {

// The icon of an application's icon field: a theme icon by name or a picture by absolute path;
// a null icon when there is neither.
QIcon applicationIcon(const std::string& icon);
// The generic icon of an application that has none of its own: the icon theme's
// "application-x-executable", else a drawn one (a window with a title bar).
QIcon genericApplicationIcon();

} // namespace corvella
