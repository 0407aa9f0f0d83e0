#pragma once

#include "CorvellaCore/DropZone/ShelfItem.h"

#include <QPoint>
#include <QString>

#include <functional>

namespace corvella {

// What a tile of the shelf shows for an item, and where dragged pictures go.
namespace DropZoneTileText {

// A file's display name (the file manager's name); a link's host when it parses as a URL with one,
// else the whole link; a text's first 60 characters.
QString name(const ShelfItem& item, const std::function<QString(const QString& path)>& displayName);
// A file's path with every occurrence of the home folder's path replaced by "~"; the whole link;
// a text's first 300 characters.
QString toolTip(const ShelfItem& item, const QString& homePath);
// The top-left offset of the i-th dragged picture from the pointer: fanned 6 points right and down
// per item, stopping at the fifth.
QPoint fanOffset(int index);

} // namespace DropZoneTileText

} // namespace corvella
