#pragma once

#include <QIcon>

#include <string>

namespace corvella {

// The icon of an application's icon field: a theme icon by name or a picture by absolute path;
// a null icon when there is neither.
QIcon applicationIcon(const std::string& icon);

} // namespace corvella
