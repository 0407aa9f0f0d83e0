/*
 * Stands in for the status item in tests, with no tray behind it. Calls made through the
 * StatusItem interface end up in public fields, and its queries answer from public fields that a
 * test can set. Writing a field emits nothing, so a test follows it with the method that emits the
 * matching signal.
 */
#pragma once

#include "CorvellaApp/MenuBar/StatusItem.h"

#include <QMenu>

#include <optional>
#include <vector>

namespace corvella::test {

// A status item that records what it was given; the test clicks it and places it.
class FakeStatusItem final : public StatusItem {
public:
    bool isHostAvailable() const override { return hostAvailable; }
    void show() override { ++showCount; }
    void setImage(const QImage& image) override { images.push_back(image); }
    void setNamedIcon(const QString& name, const QByteArray& svg) override {
        // The names pile up in call order, while only the latest SVG is kept.
        iconNames.push_back(name);
        iconSvg = svg;
    }
    bool isNotifierItem() const override { return notifierItem; }
    std::optional<QColor> trayBackground() const override { return background; }
    void setToolTip(const QString& text) override { toolTip = text; }
    void setMenu(QMenu* value) override { menu = value; }
    void setHighlighted(bool value) override { highlighted = value; }
    std::optional<QRect> geometry() const override { return place; }
    int iconHeight() const override { return 22; }
    bool hasSquareSlot() const override { return squareSlot; }
    bool isInX11Tray() const override { return inX11Tray; }

    void leftClick() { emit leftClicked(); }
    void rightClick() { emit rightClicked(); }
    void movePlace() { emit placeChanged(); }
    // The item moves to a StatusNotifierItem host (or back to the X11 tray).
    void becomeNotifierItem(bool value) {
        // Both flags change before the signal, so a directly connected slot already reads the new
        // state.
        notifierItem = value;
        inX11Tray = !value;
        emit hostChanged();
    }

    bool hostAvailable = true;
    bool squareSlot = false;
    bool inX11Tray = false;
    bool notifierItem = false;
    std::optional<QColor> background;
    std::vector<QString> iconNames;
    QByteArray iconSvg;
    int showCount = 0;
    std::vector<QImage> images;
    QString toolTip;
    QMenu* menu = nullptr;
    bool highlighted = false;
    // Starts as a 24 by 24 slot; an empty optional makes geometry() report no place.
    std::optional<QRect> place = QRect(1000, 2, 24, 24);
};

} // namespace corvella::test
