#pragma once

#include "CorvellaApp/MenuBar/StatusItem.h"
#include "Host/MainQueue.h"
#include "Host/Subscription.h"

#include <QPoint>
#include <QPointer>
#include <QSize>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QSystemTrayIcon;
class QWidget;

namespace corvella {

namespace host {
class FileOperations;
class Log;
class StatusNotifierItem;
class SystemTray;
} // namespace host

// The status item in the desktop's status area: a StatusNotifierItem of our own on the session bus
// while the desktop runs a watcher for them (its icon given by name where it can, its menu
// exported over D-Bus), else an icon embedded in the X11 system tray. Both are followed: a watcher
// or a tray that starts later takes the item in, and the item moves to the watcher when one comes.
//
// A StatusNotifierItem host that calls Activate (a click, or a double click where a click opens
// the menu) or SecondaryActivate (the middle button) reports a left click; ContextMenu shows the
// menu at the point given.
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

    struct Dependencies {
        // The looks at the tray and the menu's export run on it.
        host::MainQueue& mainQueue;
        // The X11 tray, and the StatusNotifierItem it makes.
        host::SystemTray& systemTray;
        host::Log& log;
        // Writes the named icons.
        host::FileOperations& fileOperations;
    };

    // Named icons are written into `iconFolder`, which the desktop is told to look in.
    TrayStatusItem(Dependencies dependencies, std::filesystem::path iconFolder, QObject* parent = nullptr);
    ~TrayStatusItem() override;

    bool isHostAvailable() const override;
    void show() override;
    void setImage(const QImage& image) override;
    void setNamedIcon(const QString& name, const QByteArray& svg) override;
    bool isNotifierItem() const override;
    void setToolTip(const QString& text) override;
    void setMenu(QMenu* menu) override;
    void setHighlighted(bool) override {} // trays have no pressed look to set
    std::optional<QRect> geometry() const override;
    int iconHeight() const override;
    bool hasSquareSlot() const override;
    bool isInX11Tray() const override;
    std::optional<QColor> trayBackground() const override;

    // The window Qt docks in the X11 tray; none for a StatusNotifierItem or before showing.
    QWidget* iconWindow() const;
    // How many times the icon was docked again.
    int redockCount() const { return redocks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notifierHostChanged();
    void showInX11Tray();
    void leaveX11Tray();
    // The menu as the StatusNotifierItem exports it, sent again whenever it changes.
    void exportMenu();
    void exportMenuSoon();
    void watchMenu(QMenu* menu);
    // Looks at the icon's place now, and again after `delay` seconds while looks remain.
    void look(int remaining, double delay);
    void lookSoon();
    // Whether the icon is in the X11 tray in a place it can be seen and clicked in; none when
    // there is no X11 icon to judge.
    std::optional<bool> isUsable() const;

    host::MainQueue& mainQueue_;
    host::SystemTray& systemTray_;
    host::Log& log_;
    host::FileOperations& fileOperations_;
    const std::filesystem::path iconFolder_;
    std::unique_ptr<host::StatusNotifierItem> notifier_;
    // The X11 tray icon, while the item is not a StatusNotifierItem.
    QSystemTrayIcon* tray_ = nullptr;
    host::Subscription trayStarted_;
    QPointer<QMenu> menu_;
    // The menu's actions by the ids they were exported with.
    std::map<int, QPointer<QAction>> exportedActions_;
    host::TaskHandle menuExport_;
    QImage image_;
    // The named icon given last; empty once a picture was given.
    QString shownIconName_;
    // Where the desktop last said the item was activated, when it said so.
    std::optional<QPoint> activationPoint_;
    QString toolTip_;
    // The icon window being watched; Qt deletes it when the icon is hidden or the tray changes.
    QPointer<QWidget> watchedWindow_;
    host::TaskHandle nextLook_;
    host::TaskHandle soonLook_;
    QSize lastPlace_;
    int redocks_ = 0;
    bool shown_ = false;
};

} // namespace corvella
