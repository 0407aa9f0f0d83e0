#include "CorvellaApp/MenuBar/StatusBarController.h"

#include "CorvellaApp/KeepAwake/KeepAwakeController.h"
#include "CorvellaApp/MenuBar/MenuBarPreferences.h"
#include "CorvellaApp/MenuBar/StatusIconPainter.h"
#include "CorvellaApp/MenuBar/StatusItem.h"
#include "CorvellaApp/MenuBar/StatusMenu.h"
#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/MenuBarCommands.h"
#include "CorvellaApp/Shortcuts/HotKeyManager.h"
#include "CorvellaApp/System/MenuBarStatsViewModel.h"
#include "CorvellaApp/Widgets/DesktopClickCatcher.h"
#include "CorvellaApp/Widgets/MenuBarPanel.h"
#include "CorvellaCore/MenuBar/PanelPlacement.h"
#include "Host/Host.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace corvella {

namespace {

// The panel's content until the real one is plugged in.
QWidget* placeholderRoot() {
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("menuBarPanelPlaceholder"));
    auto* layout = new QVBoxLayout(root);
    auto* title = new QLabel(QStringLiteral("Corvella"), root);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    return root;
}

PanelPlacement::Rect placementRect(const QRect& rect) {
    return {static_cast<double>(rect.x()), static_cast<double>(rect.y()), static_cast<double>(rect.width()),
            static_cast<double>(rect.height())};
}

void call(const std::function<void()>& function) {
    if (function)
        function();
}

} // namespace

StatusBarController::StatusBarController(Dependencies dependencies, MenuBarCommands& commands,
                                         PanelParts panelParts, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)), commands_(commands),
      panelParts_(std::move(panelParts)), keyboardReturn_(dependencies_.keyboardEvents) {}

StatusBarController::~StatusBarController() {
    iconRedraw_.cancel();
    delete panel_;
}

void StatusBarController::setRootFactory(RootFactory makeRootView) {
    panelParts_.makeRootView = std::move(makeRootView);
}

void StatusBarController::setSystemSampling(std::function<void()> start, std::function<void()> stop) {
    panelParts_.startSystemSampling = std::move(start);
    panelParts_.stopSystemSampling = std::move(stop);
}

void StatusBarController::start() {
    if (started_)
        return;
    started_ = true;

    statusItem_ = dependencies_.makeStatusItem();
    connect(statusItem_.get(), &StatusItem::leftClicked, this, &StatusBarController::statusItemLeftClicked);
    connect(statusItem_.get(), &StatusItem::rightClicked, this, &StatusBarController::statusItemRightClicked);
    // A new place may be square, or in a tray with colours of its own.
    connect(statusItem_.get(), &StatusItem::placeChanged, this, &StatusBarController::scheduleRender);
    // Another kind of status area draws the icon otherwise, and may open the menu on a click.
    connect(statusItem_.get(), &StatusItem::hostChanged, this, [this] {
        scheduleRender();
        rebuildMenu();
        emit statusAreaChanged();
    });
    menu_ = std::make_unique<QMenu>();
    menu_->setObjectName(QStringLiteral("statusMenu"));
    // Desktops open the menu themselves on a right click, some without telling the item first.
    connect(menu_.get(), &QMenu::aboutToShow, this, [this] {
        closePanel();
        takeWindowInFront();
        rebuildMenu();
    });
    rebuildMenu();
    statusItem_->setMenu(menu_.get());

    hotKeys_ = std::make_unique<HotKeyManager>(
        HotKeyManager::Dependencies{dependencies_.defaults, dependencies_.globalHotKeys,
                                    dependencies_.mainQueue},
        lifetime_.guard([this](HotKeyAction action) { dispatch(action); }));
    // Shortcuts written into the desktop's settings are taken out again if this process is killed.
    hotKeys_->setDesktopEntriesWritten([&commands = commands_] { commands.ensureShortcutWatchdog(); });
    hotKeys_->start();

    // Whatever the icon shows redraws it on a later turn, once the change is complete.
    connect(&dependencies_.preferences, &MenuBarPreferences::iconModeChanged, this,
            &StatusBarController::scheduleRender);
    connect(&dependencies_.permissions, &Permissions::accessibilityChanged, this,
            &StatusBarController::scheduleRender);
    connect(&dependencies_.permissions, &Permissions::screenRecordingChanged, this,
            &StatusBarController::scheduleRender);
    connect(&dependencies_.keepAwake, &KeepAwakeController::reasonChanged, this,
            &StatusBarController::scheduleRender);
    connect(&dependencies_.stats, &MenuBarStatsViewModel::cpuHistoryChanged, this,
            &StatusBarController::scheduleRender);
    connect(&dependencies_.stats, &MenuBarStatsViewModel::loopTaskChanged, this,
            &StatusBarController::scheduleRender);
    // The menu follows keep awake, for desktops that read it without opening it.
    connect(&dependencies_.keepAwake, &KeepAwakeController::reasonChanged, this,
            &StatusBarController::rebuildMenu);
    connect(&dependencies_.keepAwake, &KeepAwakeController::sessionChanged, this,
            &StatusBarController::rebuildMenu);

    followDesktopScheme();
    statusItem_->show();
    renderIcon();
    if (!statusItem_->isHostAvailable())
        dependencies_.log.info(host::LogCategory::app,
                               "no status area on this desktop yet: the status item shows once one starts; "
                               "the global shortcuts and the main window work without it");
}

bool StatusBarController::hasStatusArea() const {
    return statusItem_ && statusItem_->isHostAvailable();
}

bool StatusBarController::clickOpensMenu() const {
    // Also before the desktop shows the item at all (GNOME without its extension): what a click will
    // do once it does. An icon in an X11 tray always opens the panel on a click.
    return dependencies_.systemTray.clickOpensItemMenu() && !(statusItem_ && statusItem_->isInX11Tray());
}

void StatusBarController::statusItemLeftClicked() {
    if (isPanelVisible())
        closePanel();
    else
        openPanel();
}

void StatusBarController::statusItemRightClicked() {
    // The desktop opens the menu; the panel goes first.
    closePanel();
}

void StatusBarController::scheduleRender() {
    if (renderScheduled_)
        return;
    renderScheduled_ = true;
    lifetime_.handle().post(dependencies_.mainQueue, [this] {
        renderScheduled_ = false;
        renderIcon();
    });
}

void StatusBarController::followDesktopScheme() {
    // The subscription ends with the controller, and its callbacks with it.
    desktopSchemeFollowed_ = dependencies_.appearance.observeColorScheme([this](host::ColorScheme scheme) {
        desktopSchemeChangeHeard_ = true;
        if (desktopScheme_ != scheme) {
            desktopScheme_ = scheme;
            scheduleRender();
        }
    });
    // The answer may come over a bus, later; a change heard meanwhile is newer.
    dependencies_.appearance.readColorScheme(lifetime_.guard([this](std::optional<host::ColorScheme> scheme) {
        if (desktopSchemeChangeHeard_ || desktopScheme_ == scheme)
            return;
        desktopScheme_ = scheme;
        scheduleRender();
    }));
}

QColor StatusBarController::iconInk() const {
    // The tray's colours, or else the colour behind the icon, only for an icon inside that tray: a
    // StatusNotifierItem's host has neither, but may keep its bar in one scheme.
    std::optional<host::TrayColors> trayColors;
    std::optional<QColor> trayBackground;
    std::optional<host::ColorScheme> scheme = desktopScheme_;
    if (statusItem_->isInX11Tray()) {
        trayColors = dependencies_.systemTray.colors();
        if (!trayColors)
            trayBackground = statusItem_->trayBackground();
    } else if (statusItem_->isNotifierItem()) {
        if (const std::optional<host::ColorScheme> bar = dependencies_.systemTray.statusBarScheme())
            scheme = bar;
    }
    const QPalette desktopPalette =
        dependencies_.desktopPalette ? dependencies_.desktopPalette() : QGuiApplication::palette();
    return StatusIconPainter::ink(trayColors, trayBackground, scheme, desktopPalette);
}

void StatusBarController::renderIcon() {
    if (!statusItem_)
        return;
    const MenuBarIconMode mode = dependencies_.preferences.iconMode();
    if (mode == MenuBarIconMode::glyph)
        dependencies_.stats.cancelLoopTask();
    else
        dependencies_.stats.start();

    const std::vector<double>& history = dependencies_.stats.cpuHistory();
    // A missing permission is worth a warning only where the user can grant it; elsewhere the
    // session decides, and the warning would stay for good.
    StatusIcon::Model model = StatusIcon::model(mode, !dependencies_.permissions.asksForAccessibility(),
                                                !dependencies_.permissions.asksForScreenRecording(),
                                                dependencies_.keepAwake.reason().has_value(), history);
    ++renderCount_;
    // A tray may squeeze a wide picture, and the figure alone names nothing: the reading is in
    // the tooltip as well.
    QString toolTip = QString::fromLatin1(StatusIcon::accessibilityTitle);
    if (mode != MenuBarIconMode::glyph)
        toolTip += QString::fromStdString(StatusIcon::percentTitle(history));
    statusItem_->setToolTip(toolTip);
    // A StatusNotifierItem's host draws a named icon in the ink of its own bar, as it does its own
    // icons; a picture only where the figure or the chart must be shown.
    if (mode == MenuBarIconMode::glyph && statusItem_->isNotifierItem()) {
        const QString name = StatusIconPainter::symbolicName(model);
        iconModel_ = std::move(model);
        if (name != lastIconName_) {
            iconRedraw_.cancel();
            statusItem_->setNamedIcon(name, StatusIconPainter::symbolicSvg(*iconModel_));
            lastIconName_ = name;
            lastIconScheme_ = desktopScheme_;
            lastImage_.reset();
        } else if (desktopScheme_ != lastIconScheme_) {
            // The desktop keeps its drawing of the icon (Plasma) until told to draw it again; told
            // once it has settled into its new scheme, not while it loads its own icons anew. The
            // first answer about the scheme is no change: the desktop drew the icon in it.
            const bool changed = lastIconScheme_.has_value();
            lastIconScheme_ = desktopScheme_;
            iconRedraw_.cancel();
            if (changed)
                iconRedraw_ =
                    dependencies_.mainQueue.postAfter(iconRedrawDelaySeconds, lifetime_.guard([this] {
                        if (statusItem_ && iconModel_ && !lastIconName_.isEmpty())
                            statusItem_->setNamedIcon(lastIconName_,
                                                      StatusIconPainter::symbolicSvg(*iconModel_));
                    }));
        }
        return;
    }
    lastIconName_.clear();
    const QColor ink = iconInk();
    // A square place would squeeze the glyph and the figure past reading: there the figure alone.
    const QImage image = mode == MenuBarIconMode::cpuPercent && statusItem_->hasSquareSlot()
                             ? StatusIconPainter::renderFigure(model, ink, statusItem_->iconHeight())
                             : StatusIconPainter::render(model, ink, statusItem_->iconHeight());
    iconModel_ = std::move(model);
    if (!lastImage_ || *lastImage_ != image) {
        statusItem_->setImage(image);
        lastImage_ = image;
    }
}

void StatusBarController::rebuildMenu() {
    if (!menu_ || menu_->isVisible())
        return;
    KeepAwakeController& keepAwake = dependencies_.keepAwake;
    StatusMenu::populate(
        *menu_,
        {.keptAwake = keepAwake.reason().has_value(),
         .hasSession = keepAwake.session().has_value(),
         .dropZoneVisible = commands_.isDropZoneVisible(),
         .offersPanel = statusItem_ && statusItem_->isNotifierItem()},
        {
            .openPanel = lifetime_.guard([this] { openPanel(); }),
            .togglePinWindow = lifetime_.guard([this] { togglePinWindowInFront(); }),
            .pickColor = [&commands = commands_] { commands.pickColor(); },
            .toggleDropZone = [&commands = commands_] { commands.toggleDropZone(); },
            .startKeepAwake = [&keepAwake](std::int64_t minutes) { keepAwake.startSession(minutes); },
            .stopKeepAwake = [&keepAwake] { keepAwake.stopSession(); },
            .showMainWindow = [&commands = commands_] { commands.showMainWindow(); },
            .showSettings = [&commands = commands_] { commands.showSettings(); },
            .checkForUpdates = [&commands = commands_] { commands.checkForUpdates(); },
            .quit = lifetime_.guard([this] { quit(); }),
        });
}

MenuBarPanel* StatusBarController::makePanel() {
    auto closer = lifetime_.guard([this] { closePanel(); });
    QWidget* root = panelParts_.makeRootView ? panelParts_.makeRootView(closer) : placeholderRoot();
    panel_ = new MenuBarPanel(MenuBarPanel::menuBarSize, root, dependencies_.windowServer);
    panel_->onClose = closer;
    panel_->installEventFilter(this);
    return panel_;
}

std::optional<QRect> StatusBarController::visibleAreaAt(QPoint point) const {
    if (panelParts_.visibleArea)
        return panelParts_.visibleArea(point);
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    return screen->availableGeometry();
}

bool StatusBarController::isPanelVisible() const {
    return panel_ && panel_->isVisible();
}

void StatusBarController::openPanel() {
    if (isPanelVisible())
        return;
    // Strictly more than the guard since the last closing, on a clock that never runs backwards:
    // the click that closed the panel by taking its focus must not open it again.
    if (lastClosedAt_ && dependencies_.clock.uptime() - *lastClosedAt_ <= reopenGuardSeconds)
        return;
    if (!statusItem_)
        return;
    const std::optional<QRect> item = statusItem_->geometry();
    if (!item)
        return;
    MenuBarPanel* panel = panel_ ? panel_ : makePanel();

    std::optional<PanelPlacement::Rect> visible;
    if (const std::optional<QRect> area = visibleAreaAt(item->center()))
        visible = placementRect(*area);
    const PanelPlacement::Origin origin =
        PanelPlacement::origin(placementRect(*item), visible, panel->width(), panel->height());
    panel->move(static_cast<int>(std::lround(origin.x)), static_cast<int>(std::lround(origin.y)));

    commands_.refreshClipboard();
    takeWindowInFront();
    keyboardReturn_.remember();
    if (dependencies_.windowServer.composesSeeThroughWindows()) {
        if (!desktopClickCatcher_)
            desktopClickCatcher_ =
                std::make_unique<DesktopClickCatcher>(lifetime_.guard([this] { closePanel(); }));
        desktopClickCatcher_->cover();
    }
    // The panel takes the keyboard; on this desktop that activates the application.
    panel->show();
    panel->raise();
    panel->activateWindow();
    // Asked for on the user's behalf as well: opened by a shortcut or the status item, the program
    // has no recent input of its own, and a window manager that prevents focus stealing would show
    // the panel without the keyboard, where a click elsewhere does not close it.
    (void)dependencies_.keyboardEvents.giveKeyboardTo(static_cast<std::uint64_t>(panel->winId()));
    statusItem_->setHighlighted(true);
    call(panelParts_.startSystemSampling);
    dependencies_.permissions.refresh();
    dependencies_.stageManager.refresh();
    emit panelVisibleChanged(true);
}

void StatusBarController::closePanel() {
    if (!isPanelVisible())
        return;
    // Taken first: hiding the panel deactivates it, which comes back here.
    KeyboardReturn keyboardReturn = keyboardReturn_.take();
    panel_->hide();
    if (desktopClickCatcher_)
        desktopClickCatcher_->hide();
    // A choice made in the panel (an item to paste) is for the window that had the keyboard before.
    keyboardReturn.giveBack();
    if (statusItem_)
        statusItem_->setHighlighted(false);
    call(panelParts_.stopSystemSampling);
    lastClosedAt_ = dependencies_.clock.uptime();
    emit panelVisibleChanged(false);
}

bool StatusBarController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::WindowDeactivate) {
        // The user gave the keyboard to another window: it keeps it.
        keyboardReturn_.forget();
        closePanel();
    }
    return QObject::eventFilter(watched, event);
}

void StatusBarController::dispatch(HotKeyAction action) {
    switch (action) {
    case HotKeyAction::togglePanel:
        if (isPanelVisible())
            closePanel();
        else
            openPanel();
        return;
    case HotKeyAction::clipboardPanel:
        commands_.toggleClipboardPanel();
        return;
    case HotKeyAction::keepAwake:
        dependencies_.keepAwake.toggleSession();
        return;
    case HotKeyAction::pickColor:
        commands_.pickColor();
        return;
    case HotKeyAction::dropZone:
        commands_.toggleDropZone();
        return;
    case HotKeyAction::pinWindow:
        commands_.togglePinWindow();
        return;
    }
}

void StatusBarController::takeWindowInFront() {
    pinWindowInFront_ = commands_.takeWindowInFront();
}

void StatusBarController::togglePinWindowInFront() {
    if (pinWindowInFront_)
        pinWindowInFront_();
    else
        commands_.togglePinWindow();
}

void StatusBarController::quit() {
    dependencies_.keepAwake.stopSession();
    commands_.terminate();
}

} // namespace corvella
