#pragma once

#include "CorvellaApp/Windows/WindowEnvironment.h"
#include "CorvellaCore/Switcher/SwitcherItem.h"
#include "CorvellaCore/Switcher/SwitcherSelection.h"
#include "CorvellaCore/Switcher/SwitcherShortcut.h"
#include "Host/Host.h"
#include "Host/KeyboardTap.h"
#include "Host/Lifetime.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvella {

class SettingsSource;
class SwitcherState;
class ThumbnailCache;

// The keyboard window switcher: an active keyboard tap that, on the switcher's shortcut, lists the
// windows, selects a tile, shows the panel once the modifier has been held for 0.12 s, moves the
// selection on further keys and brings the chosen window to the front when the modifier is
// released. While it serves the Command-Tab shortcut it turns the system's own application switcher
// (symbolic hot keys 1 and 2) off, with a watchdog process that turns them back on should this
// program end, gives them back while secure keyboard entry is on, and at quit. Where the tap cannot
// be made because the system's own switcher holds the key (a window manager grabs the shortcuts it
// serves), it takes their shortcut first and tries the tap once more a check later; a key still
// held then belongs to another program, and the shortcut goes back. It also warms the
// thumbnails shortly after each application switch. Main thread only.
//
// The system's shortcuts and secure keyboard entry are looked at every 0.5 s only while the
// answer can change something: while the shortcuts are held off (to give them back when secure
// entry starts, and to take them again when something turned them back on), while a change of
// them is still to be retried, and while secure entry is on (to take them again when it ends).
// Otherwise nothing here wakes the program: a newly granted permission arrives from the
// permissions' own watch, a revoked one on the next activation of the application.
class SwitcherController : public QObject {
    Q_OBJECT
    // Whether the switcher is open: between an opening and its commit or cancel.
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    // Whether the switcher is on and permitted but another program (the window manager, which
    // serves that key itself) holds its shortcut, so that it stays off.
    Q_PROPERTY(bool shortcutHeldElsewhere READ shortcutHeldElsewhere NOTIFY shortcutHeldElsewhereChanged)

public:
    // The panel shows after the modifier has been held this long.
    static constexpr double panelDelay = 0.12;
    // Secure keyboard entry and the system's shortcuts are checked this often while they matter.
    static constexpr double checkInterval = 0.5;
    // A window manager lets go of a shortcut taken from its own switcher once it has read the
    // change, which a busy desktop does late: the key is tried at this many checks before it
    // counts as held elsewhere.
    static constexpr int freeingTries = 10;
    // Thumbnails of an activated application's windows are taken this long after the switch.
    static constexpr double warmUpDelay = 0.6;

    // The floating grid, made on first need and kept.
    class Panel {
    public:
        virtual ~Panel() = default;
        // Sizes the panel for the current tiles, centres it on the screen under the pointer, shows it.
        virtual void show() = 0;
        virtual void hide() = 0;
        // The position of the tile at `point` on the desktop (top-left origin, the toolkit's
        // pixels); absent off the tiles or while hidden.
        virtual std::optional<int> tileAt(int, int) const { return std::nullopt; }
    };
    // Makes the panel; a tile click calls `onPick` with the tile's position.
    using PanelFactory = std::function<std::unique_ptr<Panel>(std::function<void(int)> onPick)>;

    struct Dependencies {
        SettingsSource& settings;
        ThumbnailCache& thumbnails;
        SwitcherState& state;
        host::SymbolicHotKeys& symbolicHotKeys;
        host::KeyboardTap& keyboardTap;
        host::Processes& processes;
        // The tiles for a scope (the window inventory).
        std::function<std::vector<SwitcherItem>(SwitcherScope)> inventory;
        // Brings a tile to the front (the window focuser).
        std::function<void(const SwitcherItem&)> focus;
        // Makes sure the watchdog that restores the system's shortcuts runs.
        std::function<void()> ensureWatchdog;
        // Starts remembering each display's last normal desktop.
        std::function<void()> startDesktopHistory;
        PanelFactory makePanel;
    };

    SwitcherController(WindowEnvironment windows, Dependencies dependencies, QObject* parent = nullptr);
    ~SwitcherController() override;

    // Gives back the system's shortcuts left off by an earlier run, follows the settings and the
    // permission, starts the desktop history, the 0.5 s check (while it matters), the quit restore
    // and the thumbnail warm-up. Once.
    void start();
    // The application is about to quit: the system's shortcuts are turned back on.
    void applicationWillTerminate();

    bool isActive() const { return isActive_; }
    bool shortcutHeldElsewhere() const { return shortcutHeldElsewhere_; }
    bool hasTap() const { return tap_.has_value(); }
    // Whether this controller holds the system's application-switching shortcuts off now.
    bool systemCommandTabIsOff() const { return systemCommandTabIsOff_; }
    // Whether the 0.5 s check runs now.
    bool isChecking() const { return checkTimer_.isValid() && !checkTimer_.isCancelled(); }
    const SwitcherSelection& selection() const { return selection_; }

signals:
    void isActiveChanged(bool active);
    void shortcutHeldElsewhereChanged(bool held);

private:
    void reconcile();
    void applySystemCommandTab();
    // Turns hot key 1 and then, when that worked, hot key 2 on or off; true when both worked.
    bool setSystemCommandTab(bool enabled);
    void installTap();
    void removeTap();
    bool handle(host::KeyboardTap::EventType type, std::int64_t keyCode, std::uint64_t flags);
    void begin(bool backwards);
    void commit();
    void close();
    // Tries the freed key again at the next check.
    void tryFreedKeyLater();
    // A press of the pointer the keyboard's capture took from the desktop during a switch: a tile
    // there is picked as a click on it would pick it.
    void clickedAt(int x, int y);
    void setActive(bool active);
    void setShortcutHeldElsewhere(bool held);
    void moveSelection(bool forward);
    void checkSecureInput();
    // Starts or stops the 0.5 s check as the state it watches requires.
    void updateCheck();
    void pictureWindows(std::int64_t pid);
    std::uint64_t modifierMask() const;
    void later(double seconds, std::function<void()> work);

    WindowEnvironment windows_;
    Dependencies dependencies_;
    std::optional<host::KeyboardTap::TapId> tap_;
    host::KeyboardTap::Trigger tapTrigger_;
    SwitcherSelection selection_;
    bool isActive_ = false;
    // Counts the openings, so a late check of one opening leaves the next alone.
    std::uint64_t opening_ = 0;
    std::unique_ptr<Panel> panel_;
    bool systemCommandTabIsOff_ = false;
    // What the last decision wanted of the system's shortcuts.
    bool wantsSystemCommandTabOff_ = false;
    // A change of the system's shortcuts failed half-way or whole: retried at the next check.
    bool systemCommandTabPending_ = false;
    bool secureInput_ = false;
    // The system's shortcut was taken to free the key for a tap that could not be made; the tap
    // is tried again at the next checks.
    bool freeingKey_ = false;
    // The tries made since, and the number of the one scheduled last (an earlier one is dropped).
    int freeingTriesMade_ = 0;
    std::uint64_t freeingTry_ = 0;
    // The key stayed held after that: not tried again until the settings or the permission change.
    bool keyHeldElsewhere_ = false;
    bool shortcutHeldElsewhere_ = false;
    bool started_ = false;
    bool quitting_ = false;
    host::TaskHandle checkTimer_;
    host::Subscription activations_;
    // The system's own telling of changes of its shortcuts, where it tells them.
    host::Subscription hotKeyChanges_;
    host::Lifetime lifetime_;
};

} // namespace corvella
