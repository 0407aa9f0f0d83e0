#pragma once

#include "CorvellaCore/DropZone/ShelfItem.h"
#include "Host/DragOffers.h"

#include <QPoint>
#include <QWidget>

#include <memory>
#include <vector>

class QDrag;
class QMimeData;

namespace corvella {

class DropZoneController;

// A drag source for a fixed list of shelf items: a tile or the drag-all chip. Dragging carries the
// items out (files and links as URLs, texts as text); a double click opens them; a right click
// shows their menu.
class ShelfDragView : public QWidget {
    Q_OBJECT

public:
    ShelfDragView(DropZoneController& controller, QWidget* parent = nullptr);

    const std::vector<ShelfItem>& items() const { return items_; }
    void setItems(std::vector<ShelfItem> items) { items_ = std::move(items); }

    // The data a drag of these items carries; links that are not URLs are left out.
    static std::unique_ptr<QMimeData> mimeData(const std::vector<ShelfItem>& items);
    // What file managers read of it, answered to them at whatever moment they ask: the files and
    // links as a URI list ("text/uri-list", file:// URIs, each line ended by CRLF), files alone also
    // as GNOME's list of copied files ("x-special/gnome-copied-files": "copy", then one URI a
    // line), and texts as UTF-8 text.
    static host::DragOffers::Data offeredData(const std::vector<ShelfItem>& items);
    // What a drag of `items` offers its receiver: a copy, and a link where every item is a file.
    // The move only when Shift was held as the drag began: a receiver on the same volume, a file
    // manager above all, would otherwise take the move and carry the user's own file away.
    static Qt::DropActions offeredActions(const std::vector<ShelfItem>& items,
                                          Qt::KeyboardModifiers modifiers);
    // After a drag out: a move takes the items off the shelf; anything else follows the files.
    void finishDrag(Qt::DropAction action);
    // The drag of this view's items (links that are not URLs left out); none when nothing is left.
    QDrag* makeDrag();
    // After `drag` (made by `makeDrag`; null when the toolkit already let go of it) ended with
    // `action`: its data outlives this view for a receiver that reads it late, and a move takes the
    // items off the shelf only once the toolkit lets go of the drag.
    void dragEnded(QDrag* drag, Qt::DropAction action);
    // Shows the item menu at a point of this view; false with no items.
    bool showMenu(QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startDrag(Qt::KeyboardModifiers modifiers);

    DropZoneController& controller_;
    std::vector<ShelfItem> items_;
    QPoint pressedAt_;
    bool pressed_ = false;
};

} // namespace corvella
