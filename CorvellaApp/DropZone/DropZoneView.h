#pragma once

#include "CorvellaCore/DropZone/ShelfItem.h"

#include <QWidget>

class QGridLayout;
class QLabel;
class QStackedWidget;
class QToolButton;

namespace corvella {

class DropZoneController;
class ShelfDragView;

// The shelf's content: a header that moves the panel, with the drag-all chip and the close button,
// then the empty state or a grid of tiles, three to a row.
class DropZoneView : public QWidget {
    Q_OBJECT

public:
    static constexpr int columns = 3;

    explicit DropZoneView(DropZoneController& controller, QWidget* parent = nullptr);

    // The tiles in shelf order.
    QList<ShelfDragView*> tiles() const;
    ShelfDragView* dragAllChip() const { return chip_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void retranslate();
    QWidget* makeTile(const ShelfItem& item);

    DropZoneController& controller_;
    QLabel* title_ = nullptr;
    ShelfDragView* chip_ = nullptr;
    QLabel* chipLabel_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* emptyTitle_ = nullptr;
    QLabel* emptyDetail_ = nullptr;
    QWidget* grid_ = nullptr;
    QGridLayout* gridLayout_ = nullptr;
    QPoint dragOffset_;
    bool movingWindow_ = false;
};

} // namespace corvella
