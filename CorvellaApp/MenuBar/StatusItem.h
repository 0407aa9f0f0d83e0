#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>

#include <optional>

class QMenu;

namespace corvella {

// The application's item in the desktop's status area: a picture or a named icon, a tooltip and a
// context menu, reporting left and right clicks. The controller draws the picture; the item only
// shows it. Main thread only.
class StatusItem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the desktop offers a status area to show the item in now.
    virtual bool isHostAvailable() const = 0;
    // Puts the item into the status area, and into each one that appears later.
    virtual void show() = 0;
    virtual void setImage(const QImage& image) = 0;
    // The icon by name, as a "-symbolic" icon the desktop draws in its own ink; `svg` is its
    // drawing, for a desktop that does not have it installed. Given again by the same name, the
    // desktop is asked to draw it anew (after its ink changed).
    virtual void setNamedIcon(const QString& name, const QByteArray& svg) = 0;
    // Whether the item is a StatusNotifierItem now: the desktop draws named icons in the ink of its
    // bar, and may open the menu on a plain click (so the menu offers the panel too).
    virtual bool isNotifierItem() const = 0;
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
    // The colour the X11 tray shows behind the item, read off the screen; none elsewhere or where
    // it cannot be read.
    virtual std::optional<QColor> trayBackground() const = 0;

signals:
    void leftClicked();
    void rightClicked();
    // The item got another place: the tray took it in, gave it another size, or took it in again.
    void placeChanged();
    // A status area came or went, or the item moved from one kind of status area to another.
    void hostChanged();
};

} // namespace corvella
