#include "CorvellaApp/MenuBar/TrayStatusItem.h"

#include "Host/FileOperations.h"
#include "Host/Log.h"
#include "Host/ReadableFile.h"
#include "Host/StatusNotifierItem.h"
#include "Host/SystemTray.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <string>
#include <string_view>

namespace corvella {

namespace {

// Qt's name for the window it docks in the X11 tray.
constexpr const char* x11IconWindowName = "QSystemTrayIconSys";

bool isSquareEnough(int width, int height) {
    return width > 0 && height > 0 && width * 4 <= height * 5 && height * 4 <= width * 5;
}

// An action's text without its access-key marks.
QString plainText(const QAction& action) {
    QString text = action.text();
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The entries of `menu`, numbered on from `nextId` in the order they are shown.
std::vector<host::StatusNotifierItem::MenuEntry> entriesOf(const QMenu& menu, int& nextId,
                                                           std::map<int, QPointer<QAction>>& actions) {
    std::vector<host::StatusNotifierItem::MenuEntry> entries;
    for (QAction* action : menu.actions()) {
        if (!action->isVisible())
            continue;
        host::StatusNotifierItem::MenuEntry entry;
        entry.id = nextId++;
        actions[entry.id] = action;
        entry.separator = action->isSeparator();
        entry.label = plainText(*action);
        entry.enabled = action->isEnabled();
        entry.checkable = action->isCheckable();
        entry.checked = action->isChecked();
        if (const QMenu* submenu = action->menu())
            entry.children = entriesOf(*submenu, nextId, actions);
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

TrayStatusItem::TrayStatusItem(Dependencies dependencies, std::filesystem::path iconFolder, QObject* parent)
    : StatusItem(parent), mainQueue_(dependencies.mainQueue), systemTray_(dependencies.systemTray),
      log_(dependencies.log), fileOperations_(dependencies.fileOperations),
      iconFolder_(std::move(iconFolder)), notifier_(systemTray_.makeNotifierItem()) {
    notifier_->activated = [this](QPoint point) {
        if (!point.isNull())
            activationPoint_ = point;
        emit leftClicked();
    };
    notifier_->secondaryActivated = notifier_->activated;
    notifier_->contextMenuRequested = [this](QPoint point) {
        emit rightClicked();
        if (menu_)
            menu_->popup(point.isNull() ? QCursor::pos() : point);
    };
    notifier_->menuAboutToShow = [this] {
        if (!menu_)
            return;
        // What the menu shows is brought up to date as it opens, as for a menu of our own.
        emit menu_->aboutToShow();
        exportMenu();
    };
    notifier_->menuChosen = [this](int id) {
        const auto found = exportedActions_.find(id);
        if (found == exportedActions_.end() || !found->second || !found->second->isEnabled())
            return;
        // The panel, when chosen here, opens at the pointer, where the menu was. Where the pointer
        // cannot be read (Wayland), the place of the last activation is the item's still.
        if (systemTray_.readsPointerEverywhere())
            activationPoint_.reset();
        // After the desktop has had its answer.
        mainQueue_.post([action = found->second] {
            if (action)
                action->trigger();
        });
    };
    notifier_->hostChanged = [this] { notifierHostChanged(); };
}

TrayStatusItem::~TrayStatusItem() {
    nextLook_.cancel();
    soonLook_.cancel();
    menuExport_.cancel();
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
}

bool TrayStatusItem::isHostAvailable() const {
    return notifier_->hasWatcher() || systemTray_.hasTray();
}

bool TrayStatusItem::isNotifierItem() const {
    return notifier_->hasWatcher();
}

void TrayStatusItem::show() {
    if (shown_)
        return;
    shown_ = true;
    if (!notifier_->start())
        log_.info(host::LogCategory::app, "the session bus cannot be reached: the status item can only be an "
                                          "icon in an X11 system tray");
    // A tray that starts later takes the icon in: Qt docks it there, and the looks follow.
    trayStarted_ = systemTray_.observeTrayStarted([this] {
        if (!isNotifierItem() && tray_) {
            nextLook_.cancel();
            nextLook_ =
                mainQueue_.postAfter(firstLookSeconds, [this] { look(lookCount, firstLookSeconds * 2); });
        }
        emit hostChanged();
    });
    if (!notifier_->hasWatcher())
        showInX11Tray();
}

void TrayStatusItem::notifierHostChanged() {
    if (notifier_->hasWatcher())
        leaveX11Tray();
    else if (shown_)
        showInX11Tray();
    emit hostChanged();
}

void TrayStatusItem::showInX11Tray() {
    if (tray_)
        return;
    // Made only while no watcher runs: Qt would otherwise make a StatusNotifierItem of its own.
    tray_ = new QSystemTrayIcon(this);
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            emit leftClicked();
            break;
        case QSystemTrayIcon::Context:
            emit rightClicked();
            break;
        default: // a double click follows its first click's Trigger; a middle click means nothing
            break;
        }
    });
    if (!image_.isNull())
        tray_->setIcon(QIcon(QPixmap::fromImage(image_)));
    tray_->setToolTip(toolTip_);
    if (menu_)
        tray_->setContextMenu(menu_);
    tray_->show();
    // The tray places the icon on its own time. Without a tray there is no place to look at: the
    // looks start when one does.
    nextLook_.cancel();
    if (systemTray_.hasTray())
        nextLook_ = mainQueue_.postAfter(firstLookSeconds, [this] { look(lookCount, firstLookSeconds * 2); });
}

void TrayStatusItem::leaveX11Tray() {
    if (!tray_)
        return;
    nextLook_.cancel();
    soonLook_.cancel();
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = nullptr;
    delete tray_;
    tray_ = nullptr;
    lastPlace_ = {};
}

void TrayStatusItem::setImage(const QImage& image) {
    image_ = image;
    shownIconName_.clear();
    if (tray_)
        tray_->setIcon(QIcon(QPixmap::fromImage(image)));
    notifier_->setIconImage(image);
}

namespace {

// The icon theme the desktop is pointed at: the status icons in hicolor's layout, which every
// desktop reads (Plasma finds a name only in a theme's layout, never in a plain folder).
constexpr std::string_view statusIconIndex = "[Icon Theme]\n"
                                             "Name=Corvella status icons\n"
                                             "Comment=The icons of Corvella's status item\n"
                                             "Directories=scalable/status\n"
                                             "\n"
                                             "[scalable/status]\n"
                                             "Size=16\n"
                                             "MinSize=8\n"
                                             "MaxSize=512\n"
                                             "Context=Status\n"
                                             "Type=Scalable\n";

// Writes `contents` to `path` unless it holds them already; whether it holds them afterwards.
bool writeIfChanged(host::FileOperations& files, const std::filesystem::path& path,
                    std::string_view contents) {
    const host::ReadableFile existing = host::ReadableFile::open(path);
    const std::optional<std::string> held =
        existing.isOpen() ? existing.read(0, static_cast<std::size_t>(existing.size())) : std::nullopt;
    return (held && *held == contents) || files.replaceFile(path, contents).ok();
}

} // namespace

void TrayStatusItem::setNamedIcon(const QString& name, const QByteArray& svg) {
    // The desktop reads the icon from our theme unless its own theme has one of that name.
    const std::filesystem::path theme = iconFolder_ / "hicolor";
    const std::filesystem::path file = theme / "scalable" / "status" / (name.toStdString() + ".svg");
    const bool written =
        writeIfChanged(fileOperations_, theme / "index.theme", statusIconIndex) &&
        writeIfChanged(fileOperations_, file,
                       std::string_view(svg.constData(), static_cast<std::size_t>(svg.size())));
    if (!written)
        log_.error(host::LogCategory::app,
                   "the status icon could not be written to " + file.string() +
                       ": the desktop shows it only where its icon theme has one of that name");
    const QString themePath = QString::fromStdString(iconFolder_.string());
    if (name == shownIconName_)
        notifier_->redrawIcon();
    else
        notifier_->setIconName(name, themePath);
    shownIconName_ = name;
}

void TrayStatusItem::setToolTip(const QString& text) {
    toolTip_ = text;
    if (tray_)
        tray_->setToolTip(text);
    notifier_->setToolTip(text);
}

void TrayStatusItem::setMenu(QMenu* menu) {
    menu_ = menu;
    if (tray_)
        tray_->setContextMenu(menu);
    exportMenu();
}

void TrayStatusItem::watchMenu(QMenu* menu) {
    menu->installEventFilter(this);
    for (QAction* action : menu->actions())
        if (QMenu* submenu = action->menu())
            watchMenu(submenu);
}

void TrayStatusItem::exportMenu() {
    menuExport_.cancel();
    exportedActions_.clear();
    if (!menu_) {
        notifier_->setMenu({});
        return;
    }
    watchMenu(menu_);
    int nextId = 1;
    notifier_->setMenu(entriesOf(*menu_, nextId, exportedActions_));
}

void TrayStatusItem::exportMenuSoon() {
    if (!menuExport_.isCancelled())
        return;
    // Once the menu has been filled: one export for all its changes.
    menuExport_ = mainQueue_.postAfter(0, [this] { exportMenu(); });
}

std::optional<QRect> TrayStatusItem::geometry() const {
    const QRect rect = tray_ ? tray_->geometry() : QRect();
    if (rect.isValid() && !rect.isEmpty())
        return rect;
    // A StatusNotifierItem's place is the desktop's secret: where it said the item was activated,
    // else the pointer, where the click that opens the panel was made. Where the pointer cannot be
    // read either (Wayland, over the desktop's own windows), the top right of the main screen,
    // where the desktops keep their status areas.
    if (activationPoint_)
        return QRect(*activationPoint_, QSize(1, 1));
    if (systemTray_.readsPointerEverywhere())
        return QRect(QCursor::pos(), QSize(1, 1));
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return QRect(screen->geometry().topRight(), QSize(1, 1));
}

int TrayStatusItem::iconHeight() const {
    const QRect rect = tray_ ? tray_->geometry() : QRect();
    if (rect.isValid() && rect.height() >= smallestUsableSide)
        return rect.height();
    return defaultIconHeight;
}

bool TrayStatusItem::hasSquareSlot() const {
    // StatusNotifierItem hosts show square pictures; an X11 tray's place is what it gave the icon.
    QWidget* window = iconWindow();
    if (!window)
        return true;
    if (const std::optional<host::TraySlot> slot = systemTray_.slotOf(window->winId()))
        return isSquareEnough(slot->width, slot->height);
    return isSquareEnough(window->width(), window->height());
}

bool TrayStatusItem::isInX11Tray() const {
    return iconWindow() != nullptr;
}

std::optional<QColor> TrayStatusItem::trayBackground() const {
    QWidget* window = iconWindow();
    if (!window)
        return std::nullopt;
    const std::optional<host::TrayColor> color = systemTray_.backgroundBehind(window->winId());
    if (!color)
        return std::nullopt;
    return QColor::fromRgba64(color->red, color->green, color->blue);
}

QWidget* TrayStatusItem::iconWindow() const {
    // Qt makes the window as a top-level widget of its own, one for the one tray icon we have.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String(x11IconWindowName) &&
            widget->testAttribute(Qt::WA_WState_Created))
            return widget;
    }
    return nullptr;
}

bool TrayStatusItem::eventFilter(QObject* watched, QEvent* event) {
    if (qobject_cast<QMenu*>(watched)) {
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionChanged:
        case QEvent::ActionRemoved:
            exportMenuSoon();
            break;
        default:
            break;
        }
    }
    if (watched == watchedWindow_) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
            lookSoon();
            break;
        default:
            break;
        }
    }
    return StatusItem::eventFilter(watched, event);
}

std::optional<bool> TrayStatusItem::isUsable() const {
    QWidget* window = iconWindow();
    if (!window)
        return std::nullopt;
    if (window->width() < smallestUsableSide || window->height() < smallestUsableSide)
        return false;
    const std::optional<host::TraySlot> slot = systemTray_.slotOf(window->winId());
    return slot && slot->width >= smallestUsableSide && slot->height >= smallestUsableSide;
}

void TrayStatusItem::lookSoon() {
    if (!soonLook_.isCancelled())
        return;
    // Once the tray has finished placing the icon.
    soonLook_ = mainQueue_.postAfter(0.2, [this] { look(0, 0); });
}

void TrayStatusItem::look(int remaining, double delay) {
    soonLook_.cancel();
    QWidget* window = iconWindow();
    if (window != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window;
        if (window)
            window->installEventFilter(this);
    }
    const std::optional<bool> usable = isUsable();
    if (usable == false && redocks_ < redockLimit && tray_ && systemTray_.hasTray()) {
        const QSize size = window->size();
        const std::optional<host::TraySlot> slot = systemTray_.slotOf(window->winId());
        log_.info(host::LogCategory::app,
                  "the system tray gave the status icon no usable place (window " +
                      std::to_string(size.width()) + "x" + std::to_string(size.height()) + ", place " +
                      (slot ? std::to_string(slot->width) + "x" + std::to_string(slot->height)
                            : std::string("none")) +
                      "): docking it again");
        ++redocks_;
        // Hiding destroys Qt's icon window; showing makes a new one and asks the tray to dock it.
        tray_->hide();
        tray_->show();
        lastPlace_ = {};
        remaining = std::max(remaining, 1);
    } else if (usable == true) {
        const QSize place = window->size();
        if (place != lastPlace_) {
            lastPlace_ = place;
            emit placeChanged();
        }
    }
    // A tray that went away leaves nothing to look at until one starts again.
    if (remaining <= 0 || !systemTray_.hasTray())
        return;
    nextLook_.cancel();
    nextLook_ = mainQueue_.postAfter(delay, [this, remaining, delay] { look(remaining - 1, delay * 2); });
}

} // namespace corvella
