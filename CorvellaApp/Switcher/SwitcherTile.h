#pragma once

#include "CorvellaCore/Switcher/SwitcherItem.h"

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <functional>

namespace corvella {

// One tile of the switcher's grid, 200 × 150: the window's picture (else the application's icon at
// 56 points) over a row of the 16-point icon and the title; highlighted when selected. A click
// reports the tile.
class SwitcherTile : public QWidget {
    Q_OBJECT

public:
    static constexpr int pictureHeight = 110;
    static constexpr int iconSize = 56;
    static constexpr int smallIconSize = 16;

    SwitcherTile(SwitcherItem item, QIcon icon, QWidget* parent = nullptr);

    const SwitcherItem& item() const { return item_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // The application's icon drawn on the tile.
    const QIcon& icon() const { return icon_; }
    // The window's picture; a null image shows the icon.
    void setPicture(const QImage& picture);
    bool showsPicture() const { return !picture_.isNull(); }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    SwitcherItem item_;
    QIcon icon_;
    QImage picture_;
    bool selected_ = false;
};

} // namespace corvella
