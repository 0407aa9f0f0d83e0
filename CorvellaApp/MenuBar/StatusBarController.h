#pragma once

#include "CorvellaApp/Platform/KeyboardReturn.h"
#include "CorvellaApp/Shortcuts/HotKeyAction.h"
#include "CorvellaCore/MenuBar/StatusIcon.h"
#include "Host/Appearance.h"
#include "Host/Lifetime.h"
#include "Host/Subscription.h"

#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWidget;

namespace corvella {

namespace host {
class Clock;
class GlobalHotKeys;
class KeyboardEvents;
class Log;
class MainQueue;
class SystemTray;
class UserDefaults;
class WindowServer;
} // namespace host

class DesktopClickCatcher;
class HotKeyManager;
class KeepAwakeController;
class MenuBarCommands;
class MenuBarPanel;
class MenuBarPreferences;
class MenuBarStatsViewModel;
class Permissions;
class StageManager;
class StatusItem;

// Everything the application puts into the desktop's status area: the status item with its live
// icon, the drop-down panel a left click opens, the short menu of a right click, and the six
// global hot keys, whose presses it hands to their features. Main thread only.
class StatusBarController : public QObject {
    Q_OBJECT

public:
    static constexpr double reopenGuardSeconds = 0.3;
    // How long after a change of the desktop's scheme the named icon is given again.
    static constexpr double iconRedrawDelaySeconds = 1.5;

    // Makes the panel's content; it is given the function that closes the panel.
    using RootFactory = std::function<QWidget*(std::function<void()> closePanel)>;

    struct Dependencies {
        host::MainQueue& mainQueue;
        // Its uptime times the reopen guard: it never runs backwards.
        host::Clock& clock;
        host::Log& log;
        host::UserDefaults& defaults;
        host::GlobalHotKeys& globalHotKeys;
        // The panel asks the window manager for the keyboard through it, on the user's behalf.
        host::KeyboardEvents& keyboardEvents;
        // The desktop's light or dark preference and the X11 tray's colours: the icon's ink.
        host::Appearance& appearance;
        host::SystemTray& systemTray;
        // Puts the panel on every desktop.
        host::WindowServer& windowServer;
        MenuBarPreferences& preferences;
        Permissions& permissions;
        StageManager& stageManager;
        KeepAwakeController& keepAwake;
        MenuBarStatsViewModel& stats;
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
        // The desktop's own palette, for the ink where the desktop states no preference; the
        // application's palette when absent.
        std::function<QPalette()> desktopPalette = {};
    };

    // What the panel is made of, and what counts its openings. An absent function does nothing.
    struct PanelParts {
        // The panel's content; a plain placeholder when absent.
        RootFactory makeRootView = {};
        // The usable area of the screen at a point, y downwards; none without a screen. The
        // desktop's screens when absent.
        std::function<std::optional<QRect>(QPoint)> visibleArea = {};
        // One more or one fewer user of the system monitor's sampling, while the panel is open.
        std::function<void()> startSystemSampling = {};
        std::function<void()> stopSystemSampling = {};
    };

    // The menu, the panel and the hot keys reach the application through `commands`, which
    // outlives the controller.
    StatusBarController(Dependencies dependencies, MenuBarCommands& commands, PanelParts panelParts,
                        QObject* parent = nullptr);
    ~StatusBarController() override;

    // Late wiring of the panel's content, for as long as no panel has been made.
    void setRootFactory(RootFactory makeRootView);
    // Late wiring of the system monitor's sampling, which counts the open panel as one user.
    void setSystemSampling(std::function<void()> start, std::function<void()> stop);

    // Called once at launch, before any other feature starts: the status item, the hot keys, and
    // the icon drawn for the first time. Later calls do nothing.
    void start();

    // Opens the panel under the status item (above it when the item sits at the bottom of the
    // screen). Nothing when it shows already, within 0.3 s of its last closing, or without an item.
    void openPanel();
    // Hides the panel; nothing at all when it does not show.
    void closePanel();
    bool isPanelVisible() const;

    // The hot-key manager, absent before start().
    HotKeyManager* hotKeys() const { return hotKeys_.get(); }
    StatusItem* statusItem() const { return statusItem_.get(); }
    // Whether the desktop shows the status item now: it has a status area for it. False before
    // start().
    bool hasStatusArea() const;
    // Whether a click on the item opens its menu rather than the panel (the panel then opens on a
    // double click), as the desktop decides; also while the desktop shows no status icons yet.
    bool clickOpensMenu() const;
    // The panel, absent before its first opening.
    MenuBarPanel* panel() const { return panel_; }
    // The see-through window over the empty desktop that closes the panel when clicked; absent
    // before the panel first opened where see-through windows are drawn, and always elsewhere.
    DesktopClickCatcher* desktopClickCatcher() const { return desktopClickCatcher_.get(); }
    // The menu the status item opens on a right click.
    QMenu* menu() const { return menu_.get(); }
    // What the icon showed at its last drawing; none before the first.
    const std::optional<StatusIcon::Model>& iconModel() const { return iconModel_; }
    // How many times the icon has been drawn.
    int renderCount() const { return renderCount_; }

    // Pins or unpins the window that was in front when the panel or the menu last opened (the
    // window in front now when neither has opened): what the panel's and the menu's pin do.
    void togglePinWindowInFront();

    // What a press of the hot key for `action` does.
    void dispatch(HotKeyAction action);
    // "Quit Corvella": the keep-awake session ends before the application.
    void quit();
    // The status item's menu built again from its features' state now, after a state it names
    // changed (the drop zone's "Show" or "Hide").
    void rebuildMenu();

signals:
    void panelVisibleChanged(bool visible);
    // A status area came or went.
    void statusAreaChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void statusItemLeftClicked();
    void statusItemRightClicked();
    void scheduleRender();
    void renderIcon();
    void followDesktopScheme();
    QColor iconInk() const;
    void takeWindowInFront();
    MenuBarPanel* makePanel();
    std::optional<QRect> visibleAreaAt(QPoint point) const;

    Dependencies dependencies_;
    MenuBarCommands& commands_;
    PanelParts panelParts_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<HotKeyManager> hotKeys_;
    std::unique_ptr<QMenu> menu_;
    MenuBarPanel* panel_ = nullptr;
    // A click on the empty desktop gives no window the keyboard, so the panel is not deactivated by
    // it: this window below all others takes such clicks while the panel is open.
    std::unique_ptr<DesktopClickCatcher> desktopClickCatcher_;
    // The window that had the keyboard before the panel opened.
    KeyboardReturn keyboardReturn_;
    // Pins or unpins the window that was in front when the panel or the menu last opened.
    std::function<void()> pinWindowInFront_;
    // Uptime of the last closing; none until the panel first closes.
    std::optional<double> lastClosedAt_;
    std::optional<StatusIcon::Model> iconModel_;
    std::optional<QImage> lastImage_;
    // The named icon last given; empty while the icon is a picture.
    QString lastIconName_;
    // The desktop's scheme when the named icon was last given: the desktop draws it in that
    // scheme's ink until it is given again.
    std::optional<host::ColorScheme> lastIconScheme_;
    // The named icon given again after a change of the desktop's scheme, once it has settled.
    host::TaskHandle iconRedraw_;
    // The desktop's light or dark preference, as last told; none until it answers.
    std::optional<host::ColorScheme> desktopScheme_;
    bool desktopSchemeChangeHeard_ = false;
    host::Subscription desktopSchemeFollowed_;
    int renderCount_ = 0;
    bool renderScheduled_ = false;
    bool started_ = false;
    // Ends first: work on the main queue and callbacks handed out do nothing once the controller is gone.
    host::Lifetime lifetime_;
};

} // namespace corvella
