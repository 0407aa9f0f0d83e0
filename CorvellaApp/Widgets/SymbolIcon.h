#pragma once

#include <QIcon>

#include <string_view>

namespace corvella {

// The icon for one of the design's symbol names, from the desktop's icon theme, or a built-in
// icon when the theme has none; looked up when it is first drawn or measured.
QIcon symbolIcon(std::string_view symbol);

// `icon` in its disabled look in every mode, drawn at the size asked for when it is first painted
// rather than when it is made.
QIcon dimmedIcon(const QIcon& icon);

} // namespace corvella
