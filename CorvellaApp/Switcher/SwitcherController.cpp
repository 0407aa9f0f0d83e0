/*
 * Runs the keyboard window switcher and settles whether this program or the system serves its
 * shortcut. reconcile is the central decision: from the settings, the permission, secure input and
 * the presence of a tap it installs or removes the tap and, through applySystemCommandTab, turns
 * the system's shortcuts off or on. A repeating check, started and stopped by updateCheck, leads
 * back into reconcile when secure input changes. Key events arrive in handle, which opens the
 * switcher with begin, moves the selection and ends with commit or close; selection_ and the
 * shared state carry the open list between these calls.
 */
#include "CorvellaApp/Switcher/SwitcherController.h"

#include "CorvellaApp/Platform/Permissions.h"
#include "CorvellaApp/Platform/StageManager.h"
#include "CorvellaApp/Shell/SettingsSource.h"
#include "CorvellaApp/Switcher/SwitcherState.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "CorvellaCore/Switcher/WindowDescriptions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace corvella {

namespace {

using Type = host::KeyboardTap::EventType;
using Tap = host::KeyboardTap;

// The system's own application switcher: forwards and backwards.
constexpr std::int32_t commandTabHotKey = 1;
constexpr std::int32_t commandShiftTabHotKey = 2;

// Every value other than optionTab gives the command flag. The tap's trigger, the key handling and
// the delayed panel check all take their modifier from here, so they agree on which key is held.
std::uint64_t maskOf(SwitcherShortcut shortcut) {
    return shortcut == SwitcherShortcut::optionTab ? Tap::optionFlag : Tap::commandFlag;
}

} // namespace

SwitcherController::SwitcherController(WindowEnvironment windows, Dependencies dependencies, QObject* parent)
    : QObject(parent), windows_(windows), dependencies_(std::move(dependencies)) {}

// The tap's callbacks capture this controller, so the tap must not outlive it.
SwitcherController::~SwitcherController() {
    checkTimer_.cancel();
    if (tap_)
        dependencies_.keyboardTap.remove(*tap_);
}

// Work without a delay is still posted to the main queue, not called directly, so the caller
// finishes first. Both paths go through lifetime_, because the work captures this controller.
void SwitcherController::later(double seconds, std::function<void()> work) {
    if (seconds <= 0)
        lifetime_.handle().post(windows_.mainQueue, std::move(work));
    else
        windows_.mainQueue.postAfter(seconds, lifetime_.guard(std::move(work)));
}

void SwitcherController::start() {
    if (started_)
        return;
    // Set before reconcile runs, since updateCheck starts no timer while this is false.
    started_ = true;
    host::SymbolicHotKeys& hotKeys = dependencies_.symbolicHotKeys;
    // An earlier run that ended without restoring them (the watchdog may not have run).
    if (hotKeys.canReadEnabled() && hotKeys.canSetEnabled() && !hotKeys.isEnabled(commandTabHotKey))
        setSystemCommandTab(true);

    // A change of the settings or the permission tries a key held elsewhere again.
    const auto changed = [this] {
        keyHeldElsewhere_ = false;
        reconcile();
    };
    connect(&dependencies_.settings, &SettingsSource::settingsChanged, this, changed);
    connect(&windows_.permissions, &Permissions::accessibilityChanged, this, changed);
    // A shortcut turned back on elsewhere is seen when the system tells of it, not at a check.
    hotKeyChanges_ = hotKeys.observeChanges([this] {
        // Posted because a change made by this controller may itself raise the notice: when the
        // work runs, applySystemCommandTab has already stored its result in the flags tested here.
        later(0, [this] {
            if (!quitting_ && systemCommandTabIsOff_ && !systemCommandTabPending_)
                checkSecureInput();
        });
    });
    // Comes after the subscription above, because updateCheck asks hotKeyChanges_.isActive()
    // whether the timer is needed.
    reconcile();

    if (dependencies_.startDesktopHistory)
        dependencies_.startDesktopHistory();
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &SwitcherController::applicationWillTerminate);
    activations_ = windows_.workspace.observeActivations(
        [this](const host::RunningApplication& app) { pictureWindows(app.processIdentifier); });
}

void SwitcherController::applicationWillTerminate() {
    // Nothing is looked at any more: a late check must not take back what quit gave back.
    quitting_ = true;
    // Dropped before the shortcuts are turned on, so that the restore is not reported back to this
    // controller.
    hotKeyChanges_.reset();
    // Also a change that stopped half-way: hot key 1 may be off on its own.
    if ((systemCommandTabIsOff_ || systemCommandTabPending_) && dependencies_.symbolicHotKeys.canSetEnabled()) {
        setSystemCommandTab(true);
        systemCommandTabIsOff_ = false;
        systemCommandTabPending_ = false;
    }
    // With quitting_ set this can only stop the timer.
    updateCheck();
}

std::uint64_t SwitcherController::modifierMask() const {
    return maskOf(dependencies_.settings.settings().switcherShortcut);
}

// Called at the start, on changes of the settings, permission or secure input, and for each try at
// a freed key. The system's shortcuts are wanted off only with a tap in place, the commandTab
// shortcut chosen and secure input off; the exception is the freeing phase, which turns them off
// before there is a tap and returns early, so nothing is reported as held elsewhere until the
// tries are over.
void SwitcherController::reconcile() {
    const AppSettings& settings = dependencies_.settings.settings();
    bool wantsOff = false;
    if (!settings.switcherEnabled || !windows_.permissions.accessibility()) {
        // Switched off or not permitted: wantsOff stays false, so the shortcuts go back to the
        // system below, and any freeing phase ends.
        removeTap();
        freeingKey_ = false;
        setShortcutHeldElsewhere(false);
    } else {
        installTap();
        const bool commandTab = settings.switcherShortcut == SwitcherShortcut::commandTab;
        if (!tap_ && commandTab && !secureInput_ && !keyHeldElsewhere_ && !freeingKey_ &&
            !systemCommandTabIsOff_ && dependencies_.symbolicHotKeys.canSetEnabled()) {
            // The desktop's own app switcher may be what holds the key (its window manager grabs
            // the shortcuts it serves): take the shortcut from it, and try the tap again at the
            // next checks, until the window manager has let go of the key.
            freeingKey_ = true;
            // The count starts afresh for each freeing phase. keyHeldElsewhere_ keeps a failed
            // phase from starting over at every later reconcile.
            freeingTriesMade_ = 0;
            wantsSystemCommandTabOff_ = true;
            applySystemCommandTab();
            tryFreedKeyLater();
            return;
        }
        // Still held: tried again while the window manager may not have read the change yet;
        // after that another program holds it, and the shortcut goes back.
        if (freeingKey_ && !tap_ && commandTab && !secureInput_ && ++freeingTriesMade_ < freeingTries) {
            // With freeingTries at 10, tries 1 to 9 that fail schedule another; the tenth makes
            // the count 10, falls through and marks the key as held elsewhere. At one try every
            // 0.5 s that takes about 5 s.
            tryFreedKeyLater();
            return;
        }
        if (freeingKey_ && !tap_)
            keyHeldElsewhere_ = true;
        freeingKey_ = false;
        wantsOff = tap_ && commandTab && !secureInput_;
        // installTap has already run above, so a missing tap here means that it could not be made.
        setShortcutHeldElsewhere(!tap_);
    }
    wantsSystemCommandTabOff_ = wantsOff;
    applySystemCommandTab();
}

// Each call takes a new number and so replaces the try still waiting. If a settings change
// schedules try 4 while try 3 waits, try 3 finds freeingTry_ at 4 and does nothing, so there is
// one chain of tries at a time.
void SwitcherController::tryFreedKeyLater() {
    later(checkInterval, [this, attempt = ++freeingTry_] {
        if (attempt == freeingTry_ && freeingKey_)
            reconcile();
    });
}

// A pending change is carried out even when the wanted state equals the recorded one. Say hot key
// 1 went off but hot key 2 failed: systemCommandTabIsOff_ is still false, and if the shortcuts are
// then wanted on, only the pending flag makes this turn hot key 1 back on.
void SwitcherController::applySystemCommandTab() {
    if (wantsSystemCommandTabOff_ == systemCommandTabIsOff_ && !systemCommandTabPending_) {
        updateCheck();
        return;
    }
    if (!dependencies_.symbolicHotKeys.canSetEnabled()) {
        updateCheck();
        return;
    }
    // The watchdog is asked for before the shortcuts go off, so that a crash right after the
    // change is covered too.
    if (wantsSystemCommandTabOff_ && dependencies_.ensureWatchdog)
        dependencies_.ensureWatchdog();
    // The flag follows only a change that took whole; anything else is tried again at the next
    // check, so a failed re-enable never leaves the user without the system's switcher.
    if (setSystemCommandTab(!wantsSystemCommandTabOff_)) {
        systemCommandTabIsOff_ = wantsSystemCommandTabOff_;
        systemCommandTabPending_ = false;
    } else {
        systemCommandTabPending_ = true;
    }
    updateCheck();
}

void SwitcherController::updateCheck() {
    // Before the start and from quit on nothing is watched. While the system's shortcut is held,
    // the check looks for secure entry and for the shortcut turned back on elsewhere; where
    // secure entry does not exist and the system tells of its shortcuts' changes, there is
    // nothing left to look at. A change that is still to be made is tried again at each check.
    const bool heldNeedsLooking = systemCommandTabIsOff_ && (dependencies_.keyboardTap.hasSecureInput() ||
                                                             !hotKeyChanges_.isActive());
    const bool wanted = started_ && !quitting_ && (heldNeedsLooking || systemCommandTabPending_ || secureInput_);
    // A timer that already runs is left alone; this is also called from the check itself, and a
    // restart would shift its rhythm.
    if (wanted == isChecking())
        return;
    if (!wanted) {
        checkTimer_.cancel();
        checkTimer_ = {};
        return;
    }
    checkTimer_ =
        windows_.mainQueue.repeating(checkInterval, lifetime_.guard([this] { checkSecureInput(); }));
}

// setEnabled reports success as 0. A false result does not mean that nothing changed: when hot key
// 2 fails, hot key 1 has already been switched.
bool SwitcherController::setSystemCommandTab(bool enabled) {
    host::SymbolicHotKeys& hotKeys = dependencies_.symbolicHotKeys;
    if (hotKeys.setEnabled(commandTabHotKey, enabled) != 0)
        return false;
    return hotKeys.setEnabled(commandShiftTabHotKey, enabled) == 0;
}

// Can be called again at any time: an existing tap with the same trigger is kept. tap_ stays empty
// when the tap cannot be made, and reconcile reads that as the key being held.
void SwitcherController::installTap() {
    const host::KeyboardTap::Trigger trigger{Tap::tabKey, modifierMask()};
    // Where the tap takes only its trigger, another shortcut needs another tap.
    if (tap_ && tapTrigger_ != trigger)
        removeTap();
    if (tap_)
        return;
    tap_ = dependencies_.keyboardTap.install(
        Tap::keyEventsMask, trigger,
        [this](Type type, std::int64_t keyCode, std::uint64_t flags) { return handle(type, keyCode, flags); });
    tapTrigger_ = trigger;
    if (tap_) {
        dependencies_.keyboardTap.setCapturedClickHandler(*tap_, [this](int x, int y) { clickedAt(x, y); });
        windows_.log.info(host::LogCategory::switcher,
                          std::string("switcher: listening to ") +
                              (trigger.modifier == Tap::commandFlag ? "Alt+Tab" : "Super+Tab"));
    }
}

// A press outside the tiles leaves the switcher open. The selection is set first because commit
// acts on selection_.index.
void SwitcherController::clickedAt(int x, int y) {
    if (!isActive_ || !panel_)
        return;
    const std::optional<int> position = panel_->tileAt(x, y);
    if (!position)
        return;
    selection_.select(*position);
    dependencies_.state.setSelectedIndex(selection_.index);
    commit();
}

void SwitcherController::removeTap() {
    if (!tap_)
        return;
    // Closing comes first: setActive needs tap_ to end the capture of all keys.
    close();
    dependencies_.keyboardTap.remove(*tap_);
    tap_.reset();
}

// The tap captures every key just while the switcher is open, which lets handle see arrows, Return
// and Escape. The early return keeps the signal to real changes.
void SwitcherController::setActive(bool active) {
    if (isActive_ == active)
        return;
    isActive_ = active;
    if (tap_)
        dependencies_.keyboardTap.setCapturesAllKeys(*tap_, active);
    emit isActiveChanged(active);
}

void SwitcherController::setShortcutHeldElsewhere(bool held) {
    if (shortcutHeldElsewhere_ == held)
        return;
    shortcutHeldElsewhere_ = held;
    if (held) {
        const bool commandTab =
            dependencies_.settings.settings().switcherShortcut == SwitcherShortcut::commandTab;
        windows_.log.error(host::LogCategory::switcher,
                           std::string("switcher: another program (the window manager) holds ") +
                               (commandTab ? "Alt+Tab" : "Super+Tab") + "; the switcher stays off");
    }
    emit shortcutHeldElsewhereChanged(held);
}

// Leaves the items and the selection as they are; commit reads both after calling this.
void SwitcherController::close() {
    setActive(false);
    if (panel_)
        panel_->hide();
}

// Returns true to keep an event from the application in front and false to let it through.
bool SwitcherController::handle(Type type, std::int64_t keyCode, std::uint64_t flags) {
    const std::uint64_t mask = modifierMask();
    const bool modifierHeld = (flags & mask) != 0;
    const bool shiftHeld = (flags & Tap::shiftFlag) != 0;
    switch (type) {
    case Type::tapDisabledByTimeout:
    case Type::tapDisabledByUserInput:
        if (tap_)
            dependencies_.keyboardTap.setEnabled(*tap_, true);
        // The modifier's release may have been missed while the tap was disabled, so the present
        // flags are asked; otherwise the switcher could stay open with no key held.
        if (isActive_ && !(dependencies_.keyboardTap.modifierFlags() & mask))
            commit();
        return false;
    case Type::keyDown:
        if (keyCode == Tap::tabKey && modifierHeld) {
            // The first Tab opens the switcher, each further one moves the selection. The press is
            // kept back even when begin finds no windows and opens nothing.
            if (!isActive_)
                begin(shiftHeld);
            else
                moveSelection(!shiftHeld);
            return true;
        }
        if (!isActive_)
            return false;
        switch (keyCode) {
        case Tap::returnKey:
            commit();
            return true;
        case Tap::escapeKey:
            close();
            return true;
        case Tap::leftArrowKey:
        case Tap::upArrowKey:
            moveSelection(false);
            return true;
        case Tap::rightArrowKey:
        case Tap::downArrowKey:
            moveSelection(true);
            return true;
        default:
            // Any other key (Command-Q...) reaches the application in front.
            return false;
        }
        return false;
    case Type::keyUp:
        // Tab's release is kept back like its press, also after Escape has closed the switcher
        // while the modifier is still down.
        return keyCode == Tap::tabKey && (isActive_ || modifierHeld);
    case Type::flagsChanged:
        // Letting go of the modifier makes the choice. The event itself still passes, so the
        // application in front learns of the release.
        if (isActive_ && !modifierHeld)
            commit();
        return false;
    }
    return false;
}

void SwitcherController::moveSelection(bool forward) {
    if (forward)
        selection_.next();
    else
        selection_.previous();
    dependencies_.state.setSelectedIndex(selection_.index);
}

void SwitcherController::begin(bool backwards) {
    const double startedAt = windows_.clock.uptime();
    const AppSettings settings = dependencies_.settings.settings();
    const std::uint64_t mask = maskOf(settings.switcherShortcut);
    const std::vector<SwitcherItem> items = dependencies_.inventory(settings.switcherScope);
    // Without tiles the switcher does not open, and later keys are treated as if it were closed.
    if (items.empty())
        return;
    const int count = items.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())
                          ? std::numeric_limits<int>::max()
                          : static_cast<int>(items.size());
    selection_ = SwitcherSelection(count);
    const std::optional<host::RunningApplication> front = windows_.workspace.frontmostApplication();
    // The starting selection is kept only when the first tile belongs to the application in front.
    // Otherwise the first tile is already somewhere else to go, so it is chosen.
    if (!front || items.front().pid != front->processIdentifier)
        selection_.select(0);
    // Overrides the choice above: with 5 tiles, opening backwards selects index 4.
    if (backwards)
        selection_.select(count - 1);
    // The state is filled before setActive emits its signal, so listeners find the new tiles.
    dependencies_.state.setItems(items);
    dependencies_.state.setSelectedIndex(selection_.index);
    setActive(true);
    const std::uint64_t opening = ++opening_;

    const double elapsed = (windows_.clock.uptime() - startedAt) * 1000;
    // A negative or non-finite time becomes 0, and the cap of 1e9 keeps the cast within a 32-bit
    // long. A time of 12.7 ms is logged as 12.
    const long milliseconds =
        std::isfinite(elapsed) && elapsed > 0 ? static_cast<long>(std::min(elapsed, 1e9)) : 0;
    windows_.log.info(host::LogCategory::switcher, "switcher: " + std::to_string(items.size()) +
                                                       " tiles in " + std::to_string(milliseconds) + " ms");

    if (settings.switcherThumbnails) {
        std::vector<std::uint32_t> windows;
        for (const SwitcherItem& item : items)
            if (const std::optional<std::uint32_t> window = item.kind.windowID())
                windows.push_back(*window);
        dependencies_.thumbnails.keepOnly(std::set<std::uint32_t>(windows.begin(), windows.end()));
        // When refresh returns true, only windows of the application in front are pictured anew,
        // or none if there is no such application. keepOnly has already been given the full list.
        if (windows_.stageManager.refresh()) {
            windows.clear();
            if (front)
                for (const SwitcherItem& item : items)
                    if (item.kind.isWindow() && item.pid == front->processIdentifier)
                        windows.push_back(*item.kind.windowID());
        }
        dependencies_.thumbnails.refresh(windows);
    }

    later(panelDelay, [this, opening, mask] {
        // If opening 7 was committed and opening 8 began within the delay, the work of 7 stops
        // here instead of showing the panel early for 8.
        if (!isActive_ || opening != opening_)
            return;
        // Catches a release that did not reach handle: a quick press then switches without showing
        // the panel.
        if (!(dependencies_.keyboardTap.modifierFlags() & mask)) {
            commit();
            return;
        }
        if (!panel_ && dependencies_.makePanel)
            panel_ = dependencies_.makePanel([this](int position) {
                selection_.select(position);
                dependencies_.state.setSelectedIndex(selection_.index);
                commit();
            });
        if (panel_)
            panel_->show();
    });
}

void SwitcherController::commit() {
    if (!isActive_)
        return;
    // Closing first makes a second commit return at once, and the switcher is closed even if the
    // index turns out to be unusable.
    close();
    const std::vector<SwitcherItem>& items = dependencies_.state.items();
    if (selection_.index < 0 || static_cast<std::size_t>(selection_.index) >= items.size())
        return;
    // A copy, because focusing runs later and another opening may have replaced the state's items
    // by then.
    const SwitcherItem item = items[static_cast<std::size_t>(selection_.index)];
    windows_.log.info(host::LogCategory::switcher, "switcher: focus tile " +
                                                       std::to_string(selection_.index) + " of " +
                                                       std::to_string(items.size()));
    later(0, [this, item, position = selection_.index] {
        dependencies_.focus(item);
        windows_.log.info(host::LogCategory::switcher, "switcher: brought tile " + std::to_string(position) +
                                                           " to the front");
    });
}

void SwitcherController::checkSecureInput() {
    // Compares the system's present answer with the remembered one, so a permission changed
    // meanwhile is picked up while the check runs.
    if (windows_.accessibility.isProcessTrusted() != windows_.permissions.accessibility())
        windows_.permissions.refresh();

    host::SymbolicHotKeys& hotKeys = dependencies_.symbolicHotKeys;
    if (systemCommandTabIsOff_ && !systemCommandTabPending_) {
        // Asked at each check while the shortcuts are off, so a watchdog that has ended is
        // replaced.
        if (dependencies_.ensureWatchdog)
            dependencies_.ensureWatchdog();
        if (hotKeys.canReadEnabled() && hotKeys.isEnabled(commandTabHotKey)) {
            windows_.log.info(host::LogCategory::switcher,
                              "the desktop's app switcher (Alt+Tab) was turned back on elsewhere; "
                              "off again");
            if (hotKeys.setEnabled(commandTabHotKey, false) == 0)
                hotKeys.setEnabled(commandShiftTabHotKey, false);
        }
    } else if (systemCommandTabPending_) {
        applySystemCommandTab();
    }

    const bool secure = dependencies_.keyboardTap.isSecureInputEnabled();
    if (secure == secureInput_) {
        updateCheck();
        return;
    }
    secureInput_ = secure;
    windows_.log.info(host::LogCategory::switcher,
                      std::string("secure input ") +
                          (secure ? "on: the desktop's app switcher (Alt+Tab) back" : "off"));
    // Secure input starting makes reconcile hand the shortcuts back; its end lets reconcile take
    // them again.
    reconcile();
}

void SwitcherController::pictureWindows(std::int64_t pid) {
    const AppSettings& settings = dependencies_.settings.settings();
    if (!settings.switcherEnabled || !settings.switcherThumbnails || pid == dependencies_.processes.ownProcessId())
        return;
    later(warmUpDelay, [this, pid] {
        const std::optional<host::RunningApplication> front = windows_.workspace.frontmostApplication();
        // The user may have moved on during the delay, so only an application still in front is
        // pictured. The range test must precede the cast to 32 bits below, which would otherwise
        // turn a larger id into another number.
        if (!front || front->processIdentifier != pid || pid < std::numeric_limits<std::int32_t>::min() ||
            pid > std::numeric_limits<std::int32_t>::max())
            return;
        const std::optional<PropertyValue> list = windows_.windowServer.windowList(
            host::WindowServer::optionOnScreenOnly | host::WindowServer::excludeDesktopElements, 0);
        if (!list)
            return;
        dependencies_.thumbnails.refresh(WindowDescriptions::windowsOf(*list, static_cast<std::int32_t>(pid)));
    });
}

} // namespace corvella
