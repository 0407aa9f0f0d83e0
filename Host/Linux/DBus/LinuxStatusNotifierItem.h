#pragma once

#include "Host/StatusNotifierItem.h"

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDBusServiceWatcher;

namespace corvella::host {

// The application's item in a desktop's status area through the StatusNotifierItem protocol:
// org.kde.StatusNotifierItem at /StatusNotifierItem and its menu as com.canonical.dbusmenu at
// /MenuBar, on a bus name of its own, registered with the desktop's StatusNotifierWatcher.
//
// The item gives its icon by name where it can (IconName, with IconThemePath naming the folder
// the icon files are in), so the desktop draws a "-symbolic" icon in the ink of its own bar; a
// picture (IconPixmap) only where a figure or a chart must be shown.
//
// The watcher is followed: the item registers as soon as one appears on the bus (a panel started
// or restarted, the desktop's extension turned on) and tells of every change. Main thread only.
class LinuxStatusNotifierItem final : public QObject, public StatusNotifierItem {
    Q_OBJECT

public:
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuPath = "/MenuBar";

    explicit LinuxStatusNotifierItem(QDBusConnection bus, QObject* parent = nullptr);
    ~LinuxStatusNotifierItem() override;

    // Takes a bus name and exports the item and its menu, then follows the watcher and registers
    // with it whenever there is one. False when the bus cannot be reached.
    bool start() override;
    // Whether a StatusNotifierWatcher runs on the bus now.
    bool hasWatcher() const override { return hasWatcher_; }
    // Whether the watcher took the item's registration.
    bool isRegistered() const { return registered_; }
    QString serviceName() const { return serviceName_; }

    // The icon by its name in the theme folder `themePath` (empty: the desktop's own theme).
    void setIconName(const QString& name, const QString& themePath) override;
    // Tells the desktop that the icon changed, so that it draws it again (a named icon in the ink
    // of its new colour scheme: Plasma keeps the old drawing until told).
    void redrawIcon() override;
    // The icon as a picture; the name is cleared.
    void setIconImage(const QImage& image) override;
    void setToolTip(const QString& title) override;
    // The whole menu, in order; the desktop is told that it changed.
    void setMenu(std::vector<MenuEntry> entries) override;

    QString iconName() const { return iconName_; }
    QString iconThemePath() const { return iconThemePath_; }

private slots:
    // The watcher's host let an item go: ours is registered again while the watcher runs.
    void itemUnregistered(const QString& item);

private:
    class ItemObject;
    class MenuObject;
    friend class ItemObject;
    friend class MenuObject;

    void watcherAppeared();
    void watcherGone();
    void registerWithWatcher();
    void emitSignal(const char* path, const char* interface, const char* name,
                    const QVariantList& arguments = {});
    const MenuEntry* findEntry(int id) const;

    QDBusConnection bus_;
    QString serviceName_;
    std::unique_ptr<ItemObject> item_;
    std::unique_ptr<MenuObject> menu_;
    QDBusServiceWatcher* watcher_ = nullptr;
    bool hasWatcher_ = false;
    bool registered_ = false;
    bool started_ = false;
    // Registrations made again after the host dropped the item, in the current minute.
    int registeredAgain_ = 0;
    std::optional<std::chrono::steady_clock::time_point> registeredAgainSince_;
    QString iconName_;
    QString iconThemePath_;
    QImage iconImage_;
    // The picture as the item gives it (IconPixmap): converted once, when it is set; none with a name.
    QVariant iconPixmaps_;
    QString toolTip_;
    MenuEntry root_;
    unsigned revision_ = 1;
};

} // namespace corvella::host
