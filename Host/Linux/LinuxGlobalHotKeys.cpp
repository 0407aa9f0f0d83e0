/*
 * Registers each global shortcut in the first of three places that takes it: the desktop's own
 * shortcut list, the desktop portal, then a key grab on an X11 connection. One counter numbers the
 * registrations of all three, so a reference alone is enough to end one. Presses arrive from the
 * X11 event loop, the portal's callback or deliverPress, and all end in notify, which offers them
 * to the handlers. A shortcut must be described before it is registered, or both the desktop and
 * the portal are passed over and only the grab remains. The X11 display is tried once, on first
 * need, and the outcome is kept.
 */
#include "Host/Linux/LinuxGlobalHotKeys.h"

#include "CorvellaCore/Domain/KeyCodes.h"
#include "Host/Linux/DBus/DesktopShortcuts.h"
#include "Host/Linux/DBus/LinuxPortalShortcuts.h"
#include "Host/Linux/X11/LinuxX11Session.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <unistd.h>

#include <map>
#include <utility>
#include <vector>

namespace corvella::host {

namespace {

// Bits of the `modifiers` argument. Other bits are ignored both in the X11 mask and in the
// accelerator text.
constexpr std::uint32_t cmdKey = 0x0100;
constexpr std::uint32_t shiftKey = 0x0200;
constexpr std::uint32_t optionKey = 0x0800;
constexpr std::uint32_t controlKey = 0x1000;

// Caps Lock and Num Lock (Mod2 on nearly every layout) change nothing about a shortcut.
constexpr unsigned ignoredMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// Translates to the X11 mask, with Command as Mod4 (Super) and Option as Mod1 (Alt): Command and
// Shift, 0x0300, give 0x41.
unsigned x11Modifiers(std::uint32_t modifiers) {
    unsigned mask = 0;
    if (modifiers & cmdKey)
        mask |= Mod4Mask;
    if (modifiers & shiftKey)
        mask |= ShiftMask;
    if (modifiers & optionKey)
        mask |= Mod1Mask;
    if (modifiers & controlKey)
        mask |= ControlMask;
    return mask;
}

// A key another client holds, or a key code the server refuses.
bool refusedGrab(int errorCode) {
    return errorCode == BadAccess || errorCode == BadValue;
}

// Appends one code point as one to four bytes. The caller has already refused anything above
// 0x10FFFF, so four bytes are enough. U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29,
// which is C3 A9.
void appendUtf8(std::string& text, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

// Owns the grabs together with the display connection they were made on, since X11 ties a grab to
// its client.
struct LinuxGlobalHotKeys::Connection : XlibKeyConnection {
    struct Grab {
        // The X11 key code, which is the evdev code plus 8.
        unsigned keycode;
        // The X11 mask without the Caps Lock and Num Lock bits, so that it compares equal to the
        // stripped state of a press.
        unsigned modifiers;
        HotKeyIdentifier identifier;
        // Held down now: the key's automatic repeats are not further presses.
        bool down = false;
    };

    // The base receives the reading callback before `pressed` and `grabs` are constructed, so it
    // may be called only once construction is over.
    Connection(XlibDisplay opened, std::function<void(const HotKeyIdentifier&)> pressed)
        : XlibKeyConnection(std::move(opened), [this] { readEvents(); }), pressed(std::move(pressed)) {}

    std::function<void(const HotKeyIdentifier&)> pressed;
    // By registration reference. Grabs that stand in for a portal shortcut are here too, under a
    // reference of their own.
    std::map<std::uint64_t, Grab> grabs;

    // Empties the event queue and reports each fresh press. A handler may register a shortcut,
    // which comes back into this method, so no iterator into `grabs` is kept across the callback.
    void readEvents() {
        // XPending also flushes requests and reads what has arrived without blocking; with an
        // event counted, XNextEvent returns at once.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyRelease) {
                // Matched by key alone: if the modifiers are let go before the key, the release no
                // longer carries the state of the press, and the grab would stay marked as held.
                for (auto& [reference, grab] : grabs)
                    if (grab.keycode == event.xkey.keycode)
                        grab.down = false;
                continue;
            }
            if (event.type != KeyPress)
                continue;
            // Drops the lock and mouse button bits. Shift and Super with Num Lock on arrive as
            // 0x51 and become 0x41, the mask the grab was stored with.
            const unsigned state = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
            std::optional<HotKeyIdentifier> pressed;
            for (auto& [reference, grab] : grabs) {
                if (grab.keycode != event.xkey.keycode || grab.modifiers != state)
                    continue;
                if (!grab.down)
                    pressed = grab.identifier;
                grab.down = true;
                // No second grab can match, because grab() refuses a key and mask already in the
                // table.
                break;
            }
            // Called after the loop, with a copy of the identifier, because the handler may add or
            // erase grabs.
            if (pressed)
                this->pressed(*pressed);
        }
    }
};

LinuxGlobalHotKeys::LinuxGlobalHotKeys(std::optional<std::string> displayName,
                                       DesktopShortcuts* desktopShortcuts, std::filesystem::path program,
                                       LinuxPortalShortcuts* portal)
    : displayName_(std::move(displayName)), desktopShortcuts_(desktopShortcuts), program_(std::move(program)),
      portal_(portal) {
    // Both callbacks capture this object, so the destructor has to take them back.
    if (portal_) {
        portal_->onActivated([this](const std::string& id) { deliverPress(id); });
        portal_->onBound([this](bool answered) { portalAnswered(answered); });
    }
    if (program_.empty()) {
        // On failure the path stays empty, and registerWithDesktop then declines because its
        // entries would have no program to run.
        std::error_code error;
        program_ = std::filesystem::read_symlink("/proc/self/exe", error);
    }
}

LinuxGlobalHotKeys::~LinuxGlobalHotKeys() {
    if (portal_) {
        portal_->onActivated(nullptr);
        portal_->onBound(nullptr);
    }
    // The desktop would otherwise keep running the program for keys it no longer listens to.
    if (desktopUsed_)
        desktopShortcuts_->removeAll(static_cast<std::int64_t>(::getpid()));
}

void LinuxGlobalHotKeys::notify(const HotKeyIdentifier& identifier) {
    // Handlers may register or unregister shortcuts: they run on copies.
    const auto handlersNow = handlers_;
    // The newest handler is asked first, and the first one to return true ends the round.
    for (auto handler = handlersNow.rbegin(); handler != handlersNow.rend(); ++handler)
        if ((*handler)(identifier))
            break;
}

// Describing an identifier again replaces its texts for later registrations. Live desktop and
// portal entries keep the name they were made with, while X11 grabs are looked up by the current
// one.
void LinuxGlobalHotKeys::describe(const HotKeyIdentifier& identifier, std::string name, std::string title) {
    descriptions_[identifier.id] = {std::move(name), std::move(title)};
}

// Finds the live registration with this name, looking at X11 grabs only when neither the desktop
// nor the portal has it. True means that the name was found, not that a handler took the press.
bool LinuxGlobalHotKeys::deliverPress(std::string_view name) {
    std::optional<HotKeyIdentifier> identifier;
    for (const auto& [reference, entry] : desktopEntries_)
        if (entry.second == name)
            identifier = entry.first;
    for (const auto& [reference, entry] : portalEntries_)
        if (entry.name == name)
            identifier = entry.identifier;
    if (!identifier && connection_) {
        for (const auto& [reference, grab] : connection_->grabs) {
            const auto described = descriptions_.find(grab.identifier.id);
            if (described != descriptions_.end() && described->second.first == name)
                identifier = grab.identifier;
        }
    }
    if (!identifier)
        return false;
    notify(*identifier);
    return true;
}

std::optional<std::string> LinuxGlobalHotKeys::desktopAccelerator(std::uint32_t keyCode,
                                                                  std::uint32_t modifiers) {
    const auto evdev = KeyCodes::evdevCode(keyCode);
    // A key without any of the four modifiers gets no accelerator, so neither the desktop nor the
    // portal accepts it.
    if (!evdev || (modifiers & (cmdKey | shiftKey | optionKey | controlKey)) == 0)
        return std::nullopt;
    // A US keymap, made once: the key codes are positions on a US keyboard.
    static xkb_keymap* const keymap = [] {
        // The flag keeps the XKB_DEFAULT_ environment variables from changing the US layout asked
        // for below.
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        if (!context)
            return static_cast<xkb_keymap*>(nullptr);
        const xkb_rule_names names{"evdev", "pc105", "us", "", ""};
        xkb_keymap* made = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        // The keymap holds its own reference to the context. The keymap itself is kept for the
        // life of the process, and a failure to make it is remembered as null.
        xkb_context_unref(context);
        return made;
    }();
    if (!keymap)
        return std::nullopt;
    const xkb_keysym_t* symbols = nullptr;
    // Level 0 of layout 0 is the unshifted symbol, so Shift with the 4 key is written "<Shift>4"
    // and not with the dollar sign.
    const int count =
        xkb_keymap_key_get_syms_by_level(keymap, static_cast<xkb_keycode_t>(*evdev + 8), 0, 0, &symbols);
    if (count < 1)
        return std::nullopt;
    char name[64];
    if (xkb_keysym_get_name(symbols[0], name, sizeof name) <= 0)
        return std::nullopt;
    // The order of the modifiers is fixed, so equal keys give equal text, which the duplicate
    // check on portal triggers relies on. V with 0x0300 gives "<Shift><Super>v".
    std::string accelerator;
    if (modifiers & shiftKey)
        accelerator += "<Shift>";
    if (modifiers & controlKey)
        accelerator += "<Control>";
    if (modifiers & optionKey)
        accelerator += "<Alt>";
    if (modifiers & cmdKey)
        accelerator += "<Super>";
    return accelerator + name;
}

// Inside single quotes only the quote itself needs care: it closes the string, adds an escaped
// quote and opens it again, so /opt/it's becomes '/opt/it'\''s'. The name is appended bare and
// must be a single plain word.
std::string LinuxGlobalHotKeys::pressCommand(const std::filesystem::path& program, std::string_view name) {
    std::string quoted = "'";
    for (char c : program.string())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "' --hot-key " + std::string(name);
}

// An absent result means the portal does not apply and the caller goes on to X11; a refused
// registration is final, and no grab is tried.
std::optional<GlobalHotKeys::Registration>
LinuxGlobalHotKeys::registerWithPortal(std::uint32_t keyCode, std::uint32_t modifiers,
                                       HotKeyIdentifier identifier) {
    const auto described = descriptions_.find(identifier.id);
    if (!portal_ || described == descriptions_.end() || !portal_->isOffered())
        return std::nullopt;
    const auto accelerator = desktopAccelerator(keyCode, modifiers);
    const auto trigger = accelerator ? LinuxPortalShortcuts::triggerOf(*accelerator) : std::nullopt;
    if (!trigger)
        return Registration{registrationRefused, 0, HotKeyPlace::refused};
    // Two live entries may not share a trigger.
    for (const auto& [reference, entry] : portalEntries_)
        if (entry.trigger == *trigger)
            return Registration{registrationRefused, 0, HotKeyPlace::refused};
    const std::uint64_t reference = nextReference_++;
    // Stored before binding, so that the portal's answer finds the entry. Its place is taken to be
    // the portal until portalAnswered says otherwise.
    portalEntries_[reference] = {identifier,
                                 described->second.first,
                                 described->second.second,
                                 *trigger,
                                 keyCode,
                                 modifiers,
                                 HotKeyPlace::desktopPortal,
                                 std::nullopt};
    bindPortalShortcuts();
    return Registration{0, reference, HotKeyPlace::desktopPortal};
}

// Works out anew where every portal entry is heard, then tells the handlers about those whose
// place changed. An entry refused twice in a row is reported once.
void LinuxGlobalHotKeys::portalAnswered(bool answered) {
    std::vector<std::pair<std::uint64_t, HotKeyPlace>> changed;
    for (auto& [reference, entry] : portalEntries_) {
        HotKeyPlace place = HotKeyPlace::refused;
        if (answered && portal_->triggers().contains(entry.name)) {
            if (entry.grab)
                releaseGrab(*std::exchange(entry.grab, std::nullopt));
            place = HotKeyPlace::desktopPortal;
        } else if (entry.grab) {
            // An earlier answer already led to a grab. Grabbing again would be refused as a
            // duplicate of that one.
            place = entry.place;
        } else if (!isWaylandSession()) {
            // The portal did not bind it: on an X11 session the display still hears it.
            const Registration grabbed = grab(entry.keyCode, entry.modifiers, entry.identifier);
            // After a failed grab the entry is refused but stays in the table, so it is sent again
            // with the next binding and may still be bound.
            if (grabbed.status == 0) {
                entry.grab = grabbed.reference;
                place = grabbed.place;
            }
        }
        if (place != entry.place) {
            entry.place = place;
            changed.emplace_back(reference, place);
        }
    }
    // Handlers may register or unregister shortcuts: they run on copies.
    const auto handlersNow = placeHandlers_;
    for (const auto& [reference, place] : changed)
        for (const PlaceHandler& handler : handlersNow)
            handler(reference, place);
}

// Sends the complete set each time, not the difference; after the last entry is removed the list
// is empty.
void LinuxGlobalHotKeys::bindPortalShortcuts() {
    std::vector<LinuxPortalShortcuts::Shortcut> shortcuts;
    for (const auto& [reference, entry] : portalEntries_)
        shortcuts.push_back({entry.name, entry.title, entry.trigger});
    portal_->setShortcuts(std::move(shortcuts));
}

// As with the portal, an absent result passes the shortcut on to the next place and a refused one
// ends the search.
std::optional<GlobalHotKeys::Registration>
LinuxGlobalHotKeys::registerWithDesktop(std::uint32_t keyCode, std::uint32_t modifiers,
                                        HotKeyIdentifier identifier) {
    if (!desktopShortcuts_ || program_.empty())
        return std::nullopt;
    // Asked once; the answer is kept for the life of this object.
    if (!desktopAvailable_)
        desktopAvailable_ = desktopShortcuts_->isAvailable();
    const auto described = descriptions_.find(identifier.id);
    if (!*desktopAvailable_ || described == descriptions_.end())
        return std::nullopt;
    const auto accelerator = desktopAccelerator(keyCode, modifiers);
    if (!accelerator)
        return Registration{registrationRefused, 0, HotKeyPlace::refused};
    // Must come before the first store and never again, or the clearing would also take out
    // entries of this run. The flag also tells the destructor to clean up, even if the store below
    // fails.
    if (!desktopUsed_) {
        // Left by an earlier run that could not take them out (it crashed).
        desktopShortcuts_->removeAll(std::nullopt);
        desktopUsed_ = true;
    }
    const auto& [name, title] = described->second;
    switch (desktopShortcuts_->store({name, title, *accelerator, pressCommand(program_, name)})) {
    case DesktopShortcuts::Outcome::stored:
        break;
    case DesktopShortcuts::Outcome::taken:
        return Registration{registrationRefused, 0, HotKeyPlace::refused};
    case DesktopShortcuts::Outcome::failed:
        return std::nullopt; // grabbed on X11 instead, where it can be
    }
    // Taken only on success. Counting starts at 1, so the 0 of a refused registration never names
    // a live one.
    const std::uint64_t reference = nextReference_++;
    desktopEntries_[reference] = {identifier, name};
    return Registration{0, reference, HotKeyPlace::desktopShortcuts};
}

bool LinuxGlobalHotKeys::isAvailable() {
    if (!triedToOpen_) {
        // Set before the attempt, so that a display that cannot be opened is not tried again at
        // each call.
        triedToOpen_ = true;
        std::optional<XlibDisplay> ahead = openedAhead_.take();
        // A result prepared ahead is used even if it holds no display; the direct open is only for
        // when there is none.
        if (XlibDisplay opened = ahead ? std::move(*ahead) : openXlibDisplay(displayName_)) {
            connection_ = std::make_unique<Connection>(
                std::move(opened), [this](const HotKeyIdentifier& identifier) { notify(identifier); });
        }
    }
    return connection_ != nullptr;
}

std::function<void()> LinuxGlobalHotKeys::openAhead() {
    if (triedToOpen_)
        return [] {};
    // Captures a copy of the display name and not this object, since the work may run on another
    // thread.
    return openedAhead_.prepare([name = displayName_] { return openXlibDisplay(name); });
}

void LinuxGlobalHotKeys::installHandler(Handler handler) {
    handlers_.push_back(std::move(handler));
}

void LinuxGlobalHotKeys::installPlaceHandler(PlaceHandler handler) {
    placeHandlers_.push_back(std::move(handler));
}

GlobalHotKeys::Registration LinuxGlobalHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                               HotKeyIdentifier identifier) {
    // An engaged result includes a refusal, so keys the desktop reports as taken are not tried
    // elsewhere.
    if (const auto registration = registerWithDesktop(keyCode, modifiers, identifier))
        return *registration;
    if (const auto registration = registerWithPortal(keyCode, modifiers, identifier))
        return *registration;
    return grab(keyCode, modifiers, identifier);
}

GlobalHotKeys::Registration LinuxGlobalHotKeys::grab(std::uint32_t keyCode, std::uint32_t modifiers,
                                                     HotKeyIdentifier identifier) {
    const auto evdev = KeyCodes::evdevCode(keyCode);
    if (!evdev || !isAvailable())
        return {registrationRefused, 0};
    Connection& connection = *connection_;
    const unsigned keycode = static_cast<unsigned>(*evdev + 8);
    const unsigned mask = x11Modifiers(modifiers);
    // The server lets a client grab its own combination again without an error, so duplicates have
    // to be caught here.
    for (const auto& [reference, grab] : connection.grabs)
        if (grab.keycode == keycode && grab.modifiers == mask)
            return {registrationRefused, 0};

    {
        X11ErrorTrap trap(connection.display, refusedGrab);
        // The server matches modifiers exactly, so each lock state needs its own grab: Super alone
        // takes 0x40, 0x42, 0x50 and 0x52.
        for (unsigned extra : ignoredMasks)
            XGrabKey(connection.display, static_cast<int>(keycode), mask | extra, connection.root, False,
                     GrabModeAsync, GrabModeAsync);
        if (trap.caught()) {
            // One refused combination fails the whole shortcut. Ungrabbing all four drops those
            // that did succeed and leaves other clients' grabs alone.
            for (unsigned extra : ignoredMasks)
                XUngrabKey(connection.display, static_cast<int>(keycode), mask | extra, connection.root);
            return {registrationRefused, 0};
        }
    }
    const std::uint64_t reference = nextReference_++;
    // Recorded before the queued events are read, so a press already waiting for this key finds
    // its grab.
    connection.grabs[reference] = {keycode, mask, identifier, false};
    // Synchronising may have queued events without waking the socket notifier.
    connection.readEvents();
    // Under Wayland the X server hears keys only while one of its windows has the keyboard.
    return {0, reference, isWaylandSession() ? HotKeyPlace::ownWindowsOnly : HotKeyPlace::displayGrab};
}

// A reference is in one table at most; one that is in none falls through to releaseGrab, which
// ignores it.
void LinuxGlobalHotKeys::unregisterHotKey(std::uint64_t reference) {
    if (const auto entry = desktopEntries_.find(reference); entry != desktopEntries_.end()) {
        desktopShortcuts_->remove(entry->second.second);
        desktopEntries_.erase(entry);
        return;
    }
    if (const auto entry = portalEntries_.find(reference); entry != portalEntries_.end()) {
        if (entry->second.grab)
            releaseGrab(*entry->second.grab);
        portalEntries_.erase(entry);
        bindPortalShortcuts();
        return;
    }
    releaseGrab(reference);
}

void LinuxGlobalHotKeys::releaseGrab(std::uint64_t reference) {
    if (!connection_)
        return;
    const auto found = connection_->grabs.find(reference);
    if (found == connection_->grabs.end())
        return;
    for (unsigned extra : ignoredMasks)
        XUngrabKey(connection_->display, static_cast<int>(found->second.keycode),
                   found->second.modifiers | extra, connection_->root);
    // Without the flush the ungrab requests could wait in Xlib's buffer, and the key would stay
    // taken from other programs.
    XFlush(connection_->display);
    connection_->grabs.erase(found);
}

std::optional<std::string> LinuxGlobalHotKeys::layoutText(std::uint16_t keyCode) {
    const auto evdev = KeyCodes::evdevCode(keyCode);
    if (!evdev || !isAvailable())
        return std::nullopt;
    // The keyboard layout in use now: the group the keyboard is in, not always the first one.
    XkbStateRec state{};
    // Falls back to the first group when the state cannot be read.
    const int group = XkbGetState(connection_->display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
    // Level 0 again, the text of the key without Shift.
    const KeySym symbol =
        XkbKeycodeToKeysym(connection_->display, static_cast<KeyCode>(*evdev + 8), group, 0);
    return keySymbolText(symbol);
}

std::optional<std::string> LinuxGlobalHotKeys::keySymbolText(unsigned long keySymbol) {
    // Every layout's symbols, the legacy ones of non-Latin layouts included; keys that type a
    // control character (Return, Tab, Escape...) have no character name.
    if (keySymbol == 0 || keySymbol > 0xFFFFFFFFUL)
        return std::nullopt;
    const std::uint32_t codePoint = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(keySymbol));
    // Symbols without a character convert to 0 and are refused here with the control characters;
    // Return converts to 0x0D and is refused as well.
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint > 0x10FFFF)
        return std::nullopt;
    std::string text;
    appendUtf8(text, codePoint);
    return text;
}

} // namespace corvella::host
