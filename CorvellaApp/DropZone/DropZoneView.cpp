/*
 * Builds the shelf's widgets once and then refills them from the controller. rebuild() runs at the
 * end of construction and on shelf and thumbnail changes: it hands the chip all the items,
 * replaces the tiles and picks the page. retranslate() sets the translated texts, at construction
 * and when the language changes. The tiles and the chip are ShelfDragViews, which handle drags,
 * double clicks and menus on their own, while a left press that reaches this view near its top
 * starts moving the window.
 */
#include "CorvellaApp/DropZone/DropZoneView.h"

#include "CorvellaApp/DropZone/DropZoneController.h"
#include "CorvellaApp/DropZone/DropZoneTileText.h"
#include "CorvellaApp/DropZone/ShelfDragView.h"
#include "CorvellaApp/Widgets/LanguageFollow.h"
#include "CorvellaApp/Widgets/SymbolIcon.h"
#include "Host/Host.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvella {

namespace {

// Of these 86, the picture takes 52 and the gap below it 4, which leaves 30 for the name.
constexpr int tileHeight = 86;
constexpr int iconSize = 52;

QString displayName(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    // fileName() is empty for a path that ends in a slash, such as "/data/", so the whole path is
    // shown then.
    return name.isEmpty() ? path : name;
}

} // namespace

DropZoneView::DropZoneView(DropZoneController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("dropZoneView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header: its free space moves the panel.
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("dropZoneHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(14, 10, 14, 10);
    headerLayout->setSpacing(8);
    auto* titleIcon = new QLabel(header);
    showSymbol(titleIcon, "tray.and.arrow.down", 16);
    // Mouse events go to the header beneath, which passes presses on to this view, so the icon and
    // the title serve as a handle for the window too.
    titleIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerLayout->addWidget(titleIcon);
    title_ = new QLabel(header);
    title_->setObjectName(QStringLiteral("dropZoneTitle"));
    QFont headline = title_->font();
    headline.setBold(true);
    title_->setFont(headline);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    headerLayout->addWidget(title_);
    headerLayout->addStretch(1);

    chip_ = new ShelfDragView(controller_, header);
    chip_->setObjectName(QStringLiteral("dropZoneDragAll"));
    chip_->setStyleSheet(QStringLiteral(
        "#dropZoneDragAll { background: rgba(128, 128, 128, 38); border-radius: 10px; }"));
    // A QWidget subclass without its own painting draws a style-sheet background only with this
    // attribute; without it the chip's rounded fill would not show.
    chip_->setAttribute(Qt::WA_StyledBackground);
    auto* chipLayout = new QHBoxLayout(chip_);
    chipLayout->setContentsMargins(8, 4, 8, 4);
    chipLayout->setSpacing(4);
    auto* chipIcon = new QLabel(chip_);
    showSymbol(chipIcon, "square.stack.3d.up", 12);
    // Presses on the icon and the label count as presses on the chip, which is the drag source.
    chipIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    chipLayout->addWidget(chipIcon);
    chipLabel_ = new QLabel(chip_);
    chipLabel_->setObjectName(QStringLiteral("dropZoneDragAllLabel"));
    chipLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont caption = chipLabel_->font();
    caption.setPointSizeF(caption.pointSizeF() * 0.85);
    chipLabel_->setFont(caption);
    chipLayout->addWidget(chipLabel_);
    headerLayout->addWidget(chip_);

    closeButton_ = new QToolButton(header);
    closeButton_->setObjectName(QStringLiteral("dropZoneClose"));
    closeButton_->setAutoRaise(true);
    closeButton_->setIcon(symbolIcon("xmark.circle.fill"));
    connect(closeButton_, &QToolButton::clicked, &controller_, &DropZoneController::hide);
    headerLayout->addWidget(closeButton_);
    layout->addWidget(header);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("dropZonePages"));
    auto* empty = new QWidget(pages_);
    empty->setObjectName(QStringLiteral("dropZoneEmpty"));
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyLayout->setSpacing(10);
    emptyLayout->addStretch(1);
    auto* emptyIcon = new QLabel(empty);
    showSymbol(emptyIcon, "tray.and.arrow.down", 34);
    emptyIcon->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyIcon);
    emptyTitle_ = new QLabel(empty);
    emptyTitle_->setObjectName(QStringLiteral("dropZoneEmptyTitle"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyTitle_->setWordWrap(true);
    emptyLayout->addWidget(emptyTitle_);
    emptyDetail_ = new QLabel(empty);
    emptyDetail_->setObjectName(QStringLiteral("dropZoneEmptyDetail"));
    emptyDetail_->setAlignment(Qt::AlignCenter);
    emptyDetail_->setWordWrap(true);
    emptyDetail_->setFont(caption);
    emptyDetail_->setForegroundRole(QPalette::PlaceholderText);
    emptyLayout->addWidget(emptyDetail_);
    emptyLayout->addStretch(1);
    pages_->addWidget(empty);

    auto* scroll = new QScrollArea(pages_);
    scroll->setObjectName(QStringLiteral("dropZoneScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, a row has to fit the width: three tiles of at least 84, two gaps
    // of 8 and two margins of 12 need 292.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_ = new QWidget(scroll);
    grid_->setObjectName(QStringLiteral("dropZoneGrid"));
    gridLayout_ = new QGridLayout(grid_);
    gridLayout_->setContentsMargins(12, 12, 12, 12);
    gridLayout_->setHorizontalSpacing(8);
    gridLayout_->setVerticalSpacing(10);
    // Keeps a few rows together at the top; otherwise the spare height would be spread among them.
    gridLayout_->setAlignment(Qt::AlignTop);
    scroll->setWidget(grid_);
    pages_->addWidget(scroll);
    layout->addWidget(pages_, 1);

    connect(&controller_, &DropZoneController::shelfChanged, this, &DropZoneView::rebuild);
    // A thumbnail can turn up after its tile was made with the plain file icon; rebuilding lets
    // makeTile look it up again.
    connect(&controller_, &DropZoneController::thumbnailsChanged, this, &DropZoneView::rebuild);
    retranslate();
    followLanguage(*this, [this] { retranslate(); });
    rebuild();
}

// Reads the tiles back from the layout, into which rebuild() puts them in shelf order. Old tiles
// that still await deletion have already left the layout, so they are not returned. Don't keep
// these pointers across a shelf or thumbnail change, which replaces the tiles.
QList<ShelfDragView*> DropZoneView::tiles() const {
    QList<ShelfDragView*> result;
    for (int i = 0; i < gridLayout_->count(); ++i) {
        if (auto* tile = qobject_cast<ShelfDragView*>(gridLayout_->itemAt(i)->widget()))
            result.push_back(tile);
    }
    return result;
}

// Makes a drag source for this one item, with its picture and name as labels that let the mouse
// through to it. The tile is a child of `grid_`, which owns it; the caller still has to put it
// into the layout.
QWidget* DropZoneView::makeTile(const ShelfItem& item) {
    auto* tile = new ShelfDragView(controller_, grid_);
    tile->setObjectName(QStringLiteral("dropZoneTile"));
    tile->setItems({item});
    tile->setFixedHeight(tileHeight);
    tile->setMinimumWidth(84);
    tile->setMaximumWidth(96);
    auto* tileLayout = new QVBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->setSpacing(4);
    auto* icon = new QLabel(tile);
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(iconSize, iconSize);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    QIcon picture;
    switch (item.kind) {
    case ShelfItem::Kind::file:
        // Thumbnails are keyed by the item's text, the file's path. A file that has none gets the
        // icon the system has for it.
        if (const auto found = controller_.thumbnails().find(item.text); found != controller_.thumbnails().end())
            picture = found->second;
        else
            picture = QFileIconProvider().icon(QFileInfo(QString::fromStdString(item.text)));
        icon->setPixmap(picture.pixmap(iconSize, iconSize));
        break;
    case ShelfItem::Kind::link:
        showSymbol(icon, "link", 28);
        break;
    case ShelfItem::Kind::text:
        showSymbol(icon, "text.alignleft", 28);
        break;
    }
    tileLayout->addWidget(icon, 0, Qt::AlignHCenter);
    const QString name = DropZoneTileText::name(item, &displayName);
    auto* label = new QLabel(tile);
    label->setObjectName(QStringLiteral("dropZoneTileName"));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    label->setFont(small);
    // Room for two lines of the small font, plus 2 to spare.
    label->setMaximumHeight(QFontMetrics(small).lineSpacing() * 2 + 2);
    // The name is cut as if its two lines were one strip: twice the largest tile width of 96, less
    // 8, is 184. Cutting in the middle keeps both the start of a file name and its extension.
    label->setText(QFontMetrics(small).elidedText(name, Qt::ElideMiddle, 96 * 2 - 8));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    tileLayout->addWidget(label, 1);
    const QString home = QString::fromStdString(controller_.paths().homeDirectory().string());
    tile->setToolTip(DropZoneTileText::toolTip(item, home));
    // Screen readers get the name without the cut made for the label.
    tile->setAccessibleName(name);
    return tile;
}

void DropZoneView::rebuild() {
    const auto& items = controller_.shelf().items();
    chip_->setItems(items);
    // A single item can be dragged by its own tile, so the chip appears only from two items on.
    chip_->setVisible(items.size() >= 2);
    chipLabel_->setText(tr("Drag All (%1)").arg(static_cast<qlonglong>(items.size())));

    // takeAt() hands over the layout item but leaves its widget alive, so the two are deleted
    // separately. The widget goes through deleteLater() because a rebuild can start while a tile
    // is still handling an event, such as the end of a drag that moved its item away; deleting it
    // at once would pull it from under its own code.
    while (QLayoutItem* child = gridLayout_->takeAt(0)) {
        if (QWidget* widget = child->widget())
            widget->deleteLater();
        delete child;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Fills the rows from left to right: with three columns, index 4 lands in row 1, column 1.
        gridLayout_->addWidget(makeTile(items[i]), static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    }
    // The page numbers follow the order in which the constructor added them: the empty state
    // first, then the grid.
    pages_->setCurrentIndex(items.empty() ? 0 : 1);
}

void DropZoneView::retranslate() {
    title_->setText(tr("Drop Zone"));
    chip_->setAccessibleName(tr("Drag all items"));
    chip_->setToolTip(tr("Drag everything on the shelf at once; right-click for more"));
    closeButton_->setToolTip(tr("Hide the Drop Zone; what's on it stays"));
    closeButton_->setAccessibleName(tr("Hide the Drop Zone"));
    emptyTitle_->setText(tr("Drop files, pictures, links or text here"));
    emptyDetail_->setText(tr("They wait here while you go to where they belong, then drag them out. Files stay "
                             "where they are until you move them."));
    // The count is written here as well as in rebuild(), since a language change runs only this
    // method.
    chipLabel_->setText(tr("Drag All (%1)").arg(static_cast<qlonglong>(controller_.shelf().size())));
}

void DropZoneView::mousePressEvent(QMouseEvent* event) {
    // A press on the header's free space moves the panel.
    if (event->button() == Qt::LeftButton && event->position().y() < 44) {
        movingWindow_ = true;
        // Remembers which spot of the window was grabbed, so that it stays under the pointer. With
        // the window at (100, 50), a press at (130, 60) stores (30, 10), and a pointer at (200,
        // 90) then moves the window to (170, 80). The frame's corner is used because move() places
        // the frame too.
        dragOffset_ = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DropZoneView::mouseMoveEvent(QMouseEvent* event) {
    if (movingWindow_ && (event->buttons() & Qt::LeftButton)) {
        window()->move(event->globalPosition().toPoint() - dragOffset_);
        event->accept();
        return;
    }
    movingWindow_ = false;
    QWidget::mouseMoveEvent(event);
}

} // namespace corvella
