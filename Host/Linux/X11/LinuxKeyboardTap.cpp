/*
 * Grabs the switcher's trigger keys, and for a while the whole keyboard, over a private X
 * connection and turns the key events into calls on the taps' callbacks. `install` opens the
 * connection on first need, translates the trigger into an X key code and modifier mask, grabs
 * that pair and records the tap. Events then pass through `readEvents`, which tells modifier keys
 * from ordinary ones, and `deliver`, which picks the enabled taps whose mask asks for that kind of
 * event. Taps on the same key share one grab, which is released when the last of them goes.
 */
#include "Host/Linux/X11/LinuxKeyboardTap.h"

#include "CorvellaCore/Domain/KeyCodes.h"
#include "Host/Linux/X11/LinuxX11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

namespace corvella::host {

namespace {

// Caps Lock and Num Lock (Mod2 on nearly every layout) change nothing about a shortcut.
constexpr unsigned ignoredMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Where the modifiers of the switcher's keys sit when the keyboard map does not say.
constexpr unsigned defaultAltMask = Mod1Mask;
constexpr unsigned defaultSuperMask = Mod4Mask;

// A key another client holds, or a key code the server refuses.
bool refusedGrab(int errorCode) {
    return errorCode == BadAccess || errorCode == BadValue;
}

} // namespace

struct LinuxKeyboardTap::Connection : XlibKeyConnection {
    // The key code and modifiers stay as they were grabbed, because the release must name the same
    // pair.
    struct Tap {
        std::uint64_t mask = 0;
        unsigned keycode = 0;
        unsigned modifiers = 0;
        Callback callback;
        bool enabled = true;
    };

    // The event callback holds this object's address, so a Connection must not move; the tap keeps
    // it behind a unique_ptr.
    explicit Connection(XlibDisplay opened) : XlibKeyConnection(std::move(opened), [this] { readEvents(); }) {
        readModifierMap();
    }

    std::map<TapId, Tap> taps;
    TapId nextTap = 1;
    // The one tap that asked for the whole keyboard, set only while that grab is held.
    std::optional<TapId> capturing;
    // The modifier mask each key code sets (0 for ordinary keys).
    std::map<unsigned, unsigned> modifierKeys;
    // The modifier masks the Alt and the Super keys set on this keyboard map.
    unsigned altMask = defaultAltMask;
    unsigned superMask = defaultSuperMask;

    void readModifierMap() {
        modifierKeys.clear();
        // Cleared first because the loop only adds bits. A mask that is still 0 afterwards takes
        // its default, also when the server returns no map.
        altMask = 0;
        superMask = 0;
        XModifierKeymap* map = XGetModifierMapping(display);
        if (map) {
            for (int modifier = 0; modifier < 8; ++modifier)
                for (int i = 0; i < map->max_keypermod; ++i)
                    if (const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i]) {
                        // Each row of the map is one modifier bit, Shift first, and key code 0
                        // marks an unused slot. A key in row 3 gets 1 << 3 = 8, which is Mod1Mask;
                        // a key in several rows collects all their bits.
                        modifierKeys[code] |= 1u << modifier;
                        // Mod1 to Mod5 carry Alt and Super wherever the keyboard map puts them.
                        if (modifier < Mod1MapIndex)
                            continue;
                        const KeySym symbol = XkbKeycodeToKeysym(display, code, 0, 0);
                        if (symbol == XK_Alt_L || symbol == XK_Alt_R || symbol == XK_Meta_L || symbol == XK_Meta_R)
                            altMask |= 1u << modifier;
                        else if (symbol == XK_Super_L || symbol == XK_Super_R)
                            superMask |= 1u << modifier;
                    }
            XFreeModifiermap(map);
        }
        if (altMask == 0)
            altMask = defaultAltMask;
        // Alt and Super on one bit could not be told apart: if both came out as 8, Super becomes
        // Mod4Mask, 64.
        if (superMask == 0 || superMask == altMask)
            superMask = defaultSuperMask;
    }

    // The switcher's keys as the desktop's app switcher has them: Command is Alt (Command-Tab is
    // Alt+Tab) and Option is Super (Option-Tab is Super+Tab); Control is Control.
    unsigned x11Mask(std::uint64_t flags) const {
        unsigned mask = 0;
        if (flags & KeyboardTap::commandFlag)
            mask |= altMask;
        if (flags & KeyboardTap::optionFlag)
            mask |= superMask;
        if (flags & KeyboardTap::controlFlag)
            mask |= ControlMask;
        if (flags & KeyboardTap::shiftFlag)
            mask |= ShiftMask;
        return mask;
    }

    std::uint64_t flagsOf(unsigned mask) const {
        // Bits without a flag drop out: with altMask 8 and superMask 64, a state of 24 (Mod1 plus
        // Num Lock's 16) gives commandFlag alone.
        std::uint64_t flags = 0;
        if (mask & altMask)
            flags |= KeyboardTap::commandFlag;
        if (mask & superMask)
            flags |= KeyboardTap::optionFlag;
        if (mask & ControlMask)
            flags |= KeyboardTap::controlFlag;
        if (mask & ShiftMask)
            flags |= KeyboardTap::shiftFlag;
        return flags;
    }

    bool grab(unsigned keycode, unsigned modifiers) {
        bool failed = false;
        {
            // The server matches modifiers exactly, so each combination needs its own grab, eight
            // in all. For Mod1 (8) they are 8, 10, 24 and 26, and with Shift 9, 11, 25 and 27.
            X11ErrorTrap trap(display, refusedGrab);
            for (const unsigned shift : {0u, static_cast<unsigned>(ShiftMask)})
                for (const unsigned extra : ignoredMasks)
                    XGrabKey(display, static_cast<int>(keycode), modifiers | shift | extra, root, False,
                             GrabModeAsync, GrabModeAsync);
            failed = trap.caught();
        }
        // Some of the eight may have been granted before one was refused; a trigger is held whole
        // or not at all.
        if (failed)
            ungrab(keycode, modifiers);
        return !failed;
    }

    // A tap being removed must already be out of `taps`, or it would count as a remaining holder
    // and the grab would stay.
    void ungrab(unsigned keycode, unsigned modifiers) {
        // Another tap may hold the same key.
        for (const auto& [id, tap] : taps)
            if (tap.keycode == keycode && tap.modifiers == modifiers)
                return;
        const X11ErrorTrap trap(display, refusedGrab);
        for (const unsigned shift : {0u, static_cast<unsigned>(ShiftMask)})
            for (const unsigned extra : ignoredMasks)
                XUngrabKey(display, static_cast<int>(keycode), modifiers | shift | extra, root);
    }

    void deliver(EventType type, std::int64_t keyCode, std::uint64_t flags) {
        // The type's number is its bit in a tap's mask: type 10 is wanted when bit 10, value 1024,
        // is set.
        const auto number = static_cast<std::uint32_t>(type);
        // A callback may remove taps: collect first.
        std::vector<Callback> callbacks;
        for (const auto& [id, tap] : taps)
            if (tap.enabled && (tap.mask >> number & 1u))
                callbacks.push_back(tap.callback);
        for (const Callback& callback : callbacks)
            callback(type, keyCode, flags);
    }

    void readEvents() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify) {
                // Xlib's cached key table is renewed before the modifier map is read again, since
                // that reading looks up key symbols.
                XRefreshKeyboardMapping(&event.xmapping);
                readModifierMap();
                continue;
            }
            if (event.type != KeyPress && event.type != KeyRelease)
                continue;
            const bool press = event.type == KeyPress;
            const unsigned keycode = event.xkey.keycode;
            // The event's state is the one before the key; a modifier key changes it.
            if (const auto modifier = modifierKeys.find(keycode);
                modifier != modifierKeys.end() && modifier->second != 0) {
                // With Alt on bit 8, pressing it from state 0 reports 0 | 8 = 8, and releasing it
                // from state 8 reports 8 & ~8 = 0.
                const unsigned state =
                    press ? (event.xkey.state | modifier->second) : (event.xkey.state & ~modifier->second);
                deliver(EventType::flagsChanged, 0, flagsOf(state));
                continue;
            }
            // X key codes are the kernel's evdev codes plus 8: Tab arrives as 23 and is looked up
            // as 15. Keys without a counterpart are dropped.
            const std::optional<std::uint32_t> virtualCode =
                keycode >= 8 ? KeyCodes::fromEvdevCode(static_cast<int>(keycode) - 8) : std::nullopt;
            if (!virtualCode)
                continue;
            deliver(press ? EventType::keyDown : EventType::keyUp, *virtualCode, flagsOf(event.xkey.state));
        }
    }
};

LinuxKeyboardTap::LinuxKeyboardTap(std::optional<std::string> displayName)
    : displayName_(std::move(displayName)) {}

// Defined here, where Connection is complete, as destroying the unique_ptr needs the full type.
LinuxKeyboardTap::~LinuxKeyboardTap() = default;

bool LinuxKeyboardTap::connect() {
    if (connection_)
        return true;
    // Under Wayland an X11 connection sees only the keys typed into X11 windows.
    if (!displayName_ && !isReachableX11Session())
        return false;
    // A connection opened ahead is used even if it came out null: this call then fails without a
    // second attempt.
    std::optional<XlibDisplay> ahead = openedAhead_.take();
    XlibDisplay opened = ahead ? std::move(*ahead) : openXlibDisplay(displayName_);
    if (!opened)
        return false;
    connection_ = std::make_unique<Connection>(std::move(opened));
    return true;
}

std::function<void()> LinuxKeyboardTap::openAhead() {
    if (connection_)
        return [] {};
    // The work takes a copy of the display name, so it reads no member of this object while it
    // runs on another thread.
    return openedAhead_.prepare([name = displayName_] {
        if (!name && !isReachableX11Session())
            return XlibDisplay();
        return openXlibDisplay(name);
    });
}

std::optional<KeyboardTap::TapId> LinuxKeyboardTap::install(std::uint64_t mask, const Trigger& trigger,
                                                            Callback callback) {
    // The range is checked before the narrowing cast, so -1 or 65536 is refused rather than turned
    // into some other key.
    const std::optional<int> evdev =
        trigger.keyCode >= 0 && trigger.keyCode <= 0xFFFF ? KeyCodes::evdevCode(static_cast<std::uint32_t>(trigger.keyCode))
                                                          : std::nullopt;
    // Shift alone is no modifier here, since the grab covers the key both with and without it.
    // `connect` comes last, so a refused trigger opens no connection.
    if (!evdev || (trigger.modifier & ~shiftFlag) == 0 || !connect())
        return std::nullopt;
    Connection& connection = *connection_;
    const unsigned modifiers = connection.x11Mask(trigger.modifier & ~shiftFlag);
    const auto keycode = static_cast<unsigned>(*evdev + 8);
    bool held = false;
    // A key already held by one of our taps needs no second grab; the new tap just joins it.
    for (const auto& [id, tap] : connection.taps)
        held = held || (tap.keycode == keycode && tap.modifiers == modifiers);
    if (!held && !connection.grab(keycode, modifiers))
        return std::nullopt;
    const TapId id = connection.nextTap++;
    connection.taps[id] = {mask, keycode, modifiers, std::move(callback), true};
    // Synchronising may have queued events without waking the socket notifier.
    connection.readEvents();
    return id;
}

// Only delivery stops: the grab stays, so a disabled tap still keeps its key from other programs.
void LinuxKeyboardTap::setEnabled(TapId tap, bool enabled) {
    if (!connection_)
        return;
    if (const auto found = connection_->taps.find(tap); found != connection_->taps.end())
        found->second.enabled = enabled;
}

void LinuxKeyboardTap::remove(TapId tap) {
    if (!connection_)
        return;
    const auto found = connection_->taps.find(tap);
    if (found == connection_->taps.end())
        return;
    if (connection_->capturing == tap)
        setCapturesAllKeys(tap, false);
    // Copied because the erase destroys the entry, and `ungrab` has to run after it.
    const Connection::Tap removed = found->second;
    connection_->taps.erase(found);
    connection_->ungrab(removed.keycode, removed.modifiers);
}

// One tap at a time can hold the keyboard: a request to start while another holds it changes
// nothing, and only the holder can end it. The keys still go to every enabled tap that asks for
// them, not just to the holder.
void LinuxKeyboardTap::setCapturesAllKeys(TapId tap, bool on) {
    if (!connection_ || !connection_->taps.contains(tap))
        return;
    Connection& connection = *connection_;
    if (on && !connection.capturing) {
        // Fails while another client holds the keyboard (a screen locker, a password prompt): the
        // trigger's own grab still reports its key until it is released.
        if (XGrabKeyboard(connection.display, connection.root, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
            GrabSuccess)
            connection.capturing = tap;
    } else if (!on && connection.capturing == tap) {
        XUngrabKeyboard(connection.display, CurrentTime);
        connection.capturing.reset();
    }
    // Sends the requests and waits for the server. Events that arrive meanwhile sit in Xlib's
    // queue, where the socket no longer announces them, so they are read at once.
    XSync(connection.display, False);
    connection.readEvents();
}

bool LinuxKeyboardTap::capturesAllKeys() const {
    return connection_ && connection_->capturing.has_value();
}

// Asks the server for the state at this moment instead of relying on past events. It opens no
// connection, so 0 can mean no modifiers, no tap made yet or a failed query.
std::uint64_t LinuxKeyboardTap::modifierFlags() {
    if (!connection_)
        return 0;
    XkbStateRec state{};
    if (XkbGetState(connection_->display, XkbUseCoreKbd, &state) != Success)
        return 0;
    return connection_->flagsOf(state.mods);
}

} // namespace corvella::host
