#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

namespace corvella::host {

// The application's item in a desktop's status area through the StatusNotifierItem protocol, with
// its menu: made by the system tray (SystemTray::makeNotifierItem), started once, and told of every
// change of its icon, tool tip and menu. It follows the desktop's watcher of such items: it
// registers whenever one runs, and tells of each change. Main thread only.
class StatusNotifierItem {
public:
    // One entry of the menu, with the id the desktop names it by when it is chosen.
    struct MenuEntry {
        int id = 0;
        QString label;
        bool separator = false;
        bool enabled = true;
        bool checkable = false;
        bool checked = false;
        std::vector<MenuEntry> children;
    };

    virtual ~StatusNotifierItem() = default;

    // Exports the item and its menu and follows the watcher. False when the desktop's bus cannot
    // be reached.
    virtual bool start() = 0;
    // Whether a watcher of such items runs now.
    virtual bool hasWatcher() const = 0;

    // The icon by its name in the theme folder `themePath` (empty: the desktop's own theme).
    virtual void setIconName(const QString& name, const QString& themePath) = 0;
    // Tells the desktop that the icon changed, so that it draws it again.
    virtual void redrawIcon() = 0;
    // The icon as a picture; the name is cleared.
    virtual void setIconImage(const QImage& image) = 0;
    virtual void setToolTip(const QString& title) = 0;
    // The whole menu, in order; the desktop is told that it changed.
    virtual void setMenu(std::vector<MenuEntry> entries) = 0;

    // What the desktop asks of the item, at the point it names (desktop coordinates, may be 0, 0).
    std::function<void(QPoint)> activated;
    std::function<void(QPoint)> secondaryActivated;
    std::function<void(QPoint)> contextMenuRequested;
    // The desktop is about to show the menu (its top level): a chance to bring it up to date.
    std::function<void()> menuAboutToShow;
    // The desktop's user chose the entry `id`.
    std::function<void(int id)> menuChosen;
    // The watcher came or went, or took the registration.
    std::function<void()> hostChanged;
};

} // namespace corvella::host
