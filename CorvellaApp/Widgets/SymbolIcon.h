#pragma once

#include <QColor>
#include <QIcon>
#include <QPalette>

#include <string_view>
#include <vector>

class QLabel;

namespace corvella {

// The icon for one of the design's symbol names: a monochrome shape from the desktop's icon theme
// (its "-symbolic" icons), else the copy built into the program, drawn in the application
// palette's colour for `role` at the moment it is painted, so it reads on light and dark windows
// alike and follows a change of palette. The disabled mode draws in the palette's disabled colour
// of `role`, the selected mode in its highlighted text colour. A name outside the set has no icon.
QIcon symbolIcon(std::string_view symbol, QPalette::ColorRole role = QPalette::WindowText);

// The same, drawn in `checkedRole`'s colour while its button is checked (a selected tab).
QIcon symbolIcon(std::string_view symbol, QPalette::ColorRole role, QPalette::ColorRole checkedRole);

// The symbol in one colour of its own whatever the palette (a warning's orange); half as strong
// when disabled.
QIcon symbolIcon(std::string_view symbol, const QColor& ink);

// Every symbol name of the set.
std::vector<std::string_view> knownSymbols();
bool isKnownSymbol(std::string_view symbol);

// Shows the symbol as `label`'s picture, `size` pixels square, drawn again whenever the palette
// changes; a later call replaces the symbol.
void showSymbol(QLabel* label, std::string_view symbol, int size,
                QPalette::ColorRole role = QPalette::WindowText);
void showSymbol(QLabel* label, std::string_view symbol, int size, const QColor& ink);

} // namespace corvella
