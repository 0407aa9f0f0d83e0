#pragma once

#include "CorvellaApp/MenuBar/StatusItem.h"
#include "Host/MainQueue.h"

#include <QPointer>
#include <QSize>

class QSystemTrayIcon;
class QWidget;

namespace corvella {

namespace host {
class Log;
class SystemTray;
} // namespace host

// The status item as a system tray icon: a StatusNotifierItem on the session bus where the desktop
// runs a watcher for them, else an icon embedded in the X11 system tray.
//
// An X11 tray sizes the icon's place itself, and not every tray gets it right the first time:
// after showing, and whenever the icon's window is moved or resized, the item looks at the place it
// was given, and when that is too small to see or click (or the icon never got in) it takes the
// icon out and docks it again, a few times at most.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT

public:
    // The picture height when the tray does not tell its size.
    static constexpr int defaultIconHeight = 22;
    // The smallest place, in pixels each way, an icon can be seen and clicked in.
    static constexpr int smallestUsableSide = 16;
    // The looks after showing, in seconds, and how many times the icon is docked again at most.
    static constexpr double firstLookSeconds = 1;
    static constexpr int lookCount = 4;
    static constexpr int redockLimit = 5;

    TrayStatusItem(host::MainQueue& mainQueue, host::SystemTray& systemTray, host::Log& log,
                   QObject* parent = nullptr);
    ~TrayStatusItem() override;

    bool isHostAvailable() const override;
    void show() override;
    void setImage(const QImage& image) override;
    void setToolTip(const QString& text) override;
    void setMenu(QMenu* menu) override;
    void setHighlighted(bool) override {} // trays have no pressed look to set
    std::optional<QRect> geometry() const override;
    int iconHeight() const override;
    bool hasSquareSlot() const override;
    bool isInX11Tray() const override;

    // The window Qt docks in the X11 tray; none for a StatusNotifierItem or before showing.
    QWidget* iconWindow() const;
    // How many times the icon was docked again.
    int redockCount() const { return redocks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Looks at the icon's place now, and again after `delay` seconds while looks remain.
    void look(int remaining, double delay);
    void lookSoon();
    // Whether the icon is in the X11 tray in a place it can be seen and clicked in; none when
    // there is no X11 icon to judge.
    std::optional<bool> isUsable() const;

    host::MainQueue& mainQueue_;
    host::SystemTray& systemTray_;
    host::Log& log_;
    QSystemTrayIcon* tray_;
    // The icon window being watched; Qt deletes it when the icon is hidden or the tray changes.
    QPointer<QWidget> watchedWindow_;
    host::TaskHandle nextLook_;
    host::TaskHandle soonLook_;
    QSize lastPlace_;
    int redocks_ = 0;
    bool shown_ = false;
};

} // namespace corvella
