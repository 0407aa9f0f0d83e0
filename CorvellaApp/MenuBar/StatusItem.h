#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class QMenu;

namespace corvella {

// The application's item in the desktop's status area: a picture, a tooltip and a context menu,
// reporting left and right clicks. The controller draws the picture; the item only shows it.
// Main thread only.
class StatusItem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the desktop offers a status area to show the item in.
    virtual bool isHostAvailable() const = 0;
    // Puts the item into the status area (or waits for one to appear).
    virtual void show() = 0;
    virtual void setImage(const QImage& image) = 0;
    virtual void setToolTip(const QString& text) = 0;
    // The menu the desktop opens on a right click; owned by the caller.
    virtual void setMenu(QMenu* menu) = 0;
    // Marks the item as showing its panel, where the desktop can show that.
    virtual void setHighlighted(bool highlighted) = 0;
    // Where the item is on screen (y downwards), or where the pointer stands for it when the desktop
    // keeps that to itself; none without an item on screen at all.
    virtual std::optional<QRect> geometry() const = 0;
    // The height, in device pixels, its picture is shown at.
    virtual int iconHeight() const = 0;
    // Whether the place the desktop gives the picture is square (or about so): a wide picture is
    // squeezed into it.
    virtual bool hasSquareSlot() const = 0;
    // Whether the item sits in an X11 system tray (rather than being a StatusNotifierItem), whose
    // colours it is then drawn in.
    virtual bool isInX11Tray() const = 0;

signals:
    void leftClicked();
    void rightClicked();
    // The item got another place: the tray took it in, gave it another size, or took it in again.
    void placeChanged();
};

} // namespace corvella
