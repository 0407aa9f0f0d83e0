#include "CorvellaApp/DropZone/ShelfDragView.h"

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZoneTileText.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "Host/Host.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace corvella {

namespace {

constexpr int pictureSize = 48;
// How long the data of a finished drag stays for a receiver that reads it late.
constexpr double dragDataSeconds = 60;

QIcon pictureFor(const DropZoneController& controller, const ShelfItem& item) {
    switch (item.kind) {
    case ShelfItem::Kind::file:
        if (const auto found = controller.thumbnails().find(item.text);
            found != controller.thumbnails().end())
            return found->second;
        return QFileIconProvider().icon(QFileInfo(QString::fromStdString(item.text)));
    case ShelfItem::Kind::link:
        return symbolIcon("link");
    case ShelfItem::Kind::text:
        return symbolIcon("text.alignleft");
    }
    return {};
}

QUrl linkUrl(const ShelfItem& item) {
    const QUrl url(QString::fromStdString(item.text), QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

} // namespace

ShelfDragView::ShelfDragView(DropZoneController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setAccessibleDescription(QString());
}

namespace {

// The items as URLs and texts, links that are not URLs left out.
struct Parts {
    QList<QUrl> urls;
    QStringList texts;
    bool onlyFiles = true;
};

Parts partsOf(const std::vector<ShelfItem>& items) {
    Parts parts;
    for (const ShelfItem& item : items) {
        parts.onlyFiles = parts.onlyFiles && item.kind == ShelfItem::Kind::file;
        switch (item.kind) {
        case ShelfItem::Kind::file:
            parts.urls.push_back(QUrl::fromLocalFile(QString::fromStdString(item.text)));
            break;
        case ShelfItem::Kind::link:
            if (const QUrl url = linkUrl(item); url.isValid())
                parts.urls.push_back(url);
            break;
        case ShelfItem::Kind::text:
            parts.texts.push_back(QString::fromStdString(item.text));
            break;
        }
    }
    return parts;
}

constexpr const char* copiedFilesType = "x-special/gnome-copied-files";

// GNOME's list of copied files: the operation, then one URI a line.
QByteArray copiedFiles(const QList<QUrl>& urls) {
    QByteArray list("copy");
    for (const QUrl& url : urls)
        list += '\n' + url.toEncoded();
    return list;
}

} // namespace

std::unique_ptr<QMimeData> ShelfDragView::mimeData(const std::vector<ShelfItem>& items) {
    auto data = std::make_unique<QMimeData>();
    const Parts parts = partsOf(items);
    if (!parts.urls.isEmpty())
        data->setUrls(parts.urls);
    if (!parts.urls.isEmpty() && parts.onlyFiles)
        data->setData(QString::fromLatin1(copiedFilesType), copiedFiles(parts.urls));
    if (!parts.texts.isEmpty())
        data->setText(parts.texts.join(QLatin1Char('\n')));
    return data;
}

host::DragOffers::Data ShelfDragView::offeredData(const std::vector<ShelfItem>& items) {
    host::DragOffers::Data data;
    const Parts parts = partsOf(items);
    if (!parts.urls.isEmpty()) {
        QByteArray list;
        for (const QUrl& url : parts.urls)
            list += url.toEncoded() + "\r\n";
        data.emplace("text/uri-list", list.toStdString());
        if (parts.onlyFiles)
            data.emplace(copiedFilesType, copiedFiles(parts.urls).toStdString());
    }
    if (!parts.texts.isEmpty()) {
        const std::string text = parts.texts.join(QLatin1Char('\n')).toStdString();
        for (const char* type : {"text/plain;charset=utf-8", "UTF8_STRING"})
            data.emplace(type, text);
    }
    return data;
}

namespace {

void finish(DropZoneController& controller, const std::vector<ShelfItem>& items, Qt::DropAction action) {
    controller.log().info(host::LogCategory::dropZone, "dragged " + std::to_string(items.size()) +
                                                           " item(s) out, operation " +
                                                           std::to_string(static_cast<unsigned>(action)));
    if (action == Qt::MoveAction)
        controller.remove(items);
    else
        controller.refreshFiles();
}

} // namespace

void ShelfDragView::finishDrag(Qt::DropAction action) {
    finish(controller_, items_, action);
}

QDrag* ShelfDragView::makeDrag() {
    std::vector<ShelfItem> dragged;
    for (const ShelfItem& item : items_) {
        if (item.kind != ShelfItem::Kind::link || linkUrl(item).isValid())
            dragged.push_back(item);
    }
    if (dragged.empty())
        return nullptr;
    // The pictures fan out right and down from the pointer, stopping at the fifth.
    const int spread = 6 * std::min<int>(static_cast<int>(dragged.size()) - 1, 4);
    QPixmap pixmap(pictureSize + spread, pictureSize + spread);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        for (int i = static_cast<int>(dragged.size()) - 1; i >= 0; --i) {
            const QPoint offset = DropZoneTileText::fanOffset(i) + QPoint(24, 24);
            painter.drawPixmap(offset, pictureFor(controller_, dragged[static_cast<std::size_t>(i)])
                                           .pixmap(pictureSize, pictureSize));
        }
    }
    // The same data whatever the receiver makes of it: a move carries what a copy does.
    auto* drag = new QDrag(this);
    drag->setMimeData(mimeData(dragged).release());
    // Answered for as long as the drag's data is kept for a receiver that reads it late.
    auto offered = std::make_shared<host::Subscription>(controller_.offerDragData(offeredData(dragged)));
    QObject::connect(drag, &QObject::destroyed, [offered] { offered->reset(); });
    drag->setPixmap(pixmap);
    drag->setHotSpot(QPoint(24, 24));
    return drag;
}

void ShelfDragView::dragEnded(QDrag* drag, Qt::DropAction action) {
    if (!drag) {
        finishDrag(action);
        return;
    }
    // A receiver in another program reads the data after the drop, and a move takes the items off
    // the shelf, deleting this tile and any cached copy it shows. So the drag and its data go with
    // the controller, and the items leave the shelf only once the toolkit lets go of the drag: the
    // receiver is done with it (or, at the latest, a minute has passed).
    drag->setParent(&controller_);
    controller_.mainQueue().postAfter(dragDataSeconds, [kept = QPointer<QDrag>(drag)] {
        if (kept)
            kept->deleteLater();
    });
    if (action != Qt::MoveAction) {
        finishDrag(action);
        return;
    }
    connect(drag, &QObject::destroyed, &controller_,
            [controller = &controller_, items = items_] { finish(*controller, items, Qt::MoveAction); });
}

Qt::DropActions ShelfDragView::offeredActions(const std::vector<ShelfItem>& items,
                                              Qt::KeyboardModifiers modifiers) {
    Qt::DropActions actions = Qt::CopyAction;
    const bool allFiles =
        !items.empty() && std::all_of(items.begin(), items.end(), [](const ShelfItem& item) {
            return item.kind == ShelfItem::Kind::file;
        });
    if (allFiles)
        actions |= Qt::LinkAction;
    if (modifiers & Qt::ShiftModifier)
        actions |= Qt::MoveAction;
    return actions;
}

void ShelfDragView::startDrag(Qt::KeyboardModifiers modifiers) {
    const Qt::DropActions offered = offeredActions(items_, modifiers);
    const QPointer<QDrag> drag = makeDrag();
    if (!drag)
        return;
    // Shift asked for the move, which stays the proposal for the whole drag; Ctrl on the way
    // still turns it into a copy.
    Qt::DropAction action = drag->exec(offered, offered & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    // A receiver that claims a move it was not offered has at most copied: the items stay, and
    // the refresh follows whatever it did to the files.
    if (action == Qt::MoveAction && !(offered & Qt::MoveAction))
        action = Qt::CopyAction;
    dragEnded(drag, action);
}

bool ShelfDragView::showMenu(QPoint at) {
    if (items_.empty())
        return false;
    QMenu* menu = controller_.menu(items_).release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(mapToGlobal(at));
    return true;
}

void ShelfDragView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressedAt_ = event->position().toPoint();
    }
    QWidget::mousePressEvent(event);
}

void ShelfDragView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    pressed_ = false;
    if (!items_.empty())
        startDrag(event->modifiers());
}

void ShelfDragView::mouseDoubleClickEvent(QMouseEvent* event) {
    pressed_ = false;
    if (event->button() == Qt::LeftButton && !items_.empty())
        controller_.open(items_);
}

void ShelfDragView::contextMenuEvent(QContextMenuEvent* event) {
    if (showMenu(event->pos()))
        event->accept();
}

} // namespace corvella
