/*
 * Sends a paste keystroke to whichever X11 window has the focus, and reads or requests the active
 * window through the window manager. Each operation opens a display connection of its own and
 * closes it on return, so the only state kept between calls is the cached answer of `isAvailable`.
 * Typing needs the XTest extension; the two focus methods need just a reachable X server. Under
 * Wayland no connection is opened, and every method reports failure or no value.
 */
#include "Host/Linux/LinuxKeyboardEvents.h"

#include <QString>
#include <QtGlobal>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace corvella::host {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPointer = std::unique_ptr<Display, DisplayCloser>;

// Either sign is enough, and `WAYLAND_DISPLAY` counts even when set to an empty string.
bool isWaylandSession() {
    return qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

DisplayPointer openDisplay() {
    // Wayland is ruled out first because XWayland sets `DISPLAY` too, so that variable alone does
    // not prove an X11 session.
    if (isWaylandSession() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    return DisplayPointer(XOpenDisplay(nullptr));
}

DisplayPointer openDisplayWithTest() {
    DisplayPointer display = openDisplay();
    if (!display)
        return nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor))
        return nullptr;
    return display;
}

// The key map holds one bit per key code, 256 in 32 bytes: code 37 is bit 5 of byte 4.
bool isHeld(const char (&keys)[32], KeyCode code) {
    return (static_cast<unsigned char>(keys[code / 8]) >> (code % 8)) & 1;
}

// The keys held down now that add a modifier other than Control to a keystroke. Lock keys are left
// alone: pressing one again would flip its lock.
std::vector<KeyCode> heldModifiersButControl(Display* display) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    XModifierKeymap* map = XGetModifierMapping(display);
    if (!map)
        return {};
    std::vector<KeyCode> held;
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == ControlMapIndex || modifier == LockMapIndex)
            continue;
        for (int i = 0; i < map->max_keypermod; ++i) {
            // The map is eight rows of `max_keypermod` codes, unused slots being 0. With four per
            // row, modifier 3 takes entries 12 to 15.
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + i];
            if (code == 0 || !isHeld(keys, code))
                continue;
            // Num Lock usually sits in one of the Mod1 to Mod5 rows, so skipping the Lock row does
            // not exclude it; the key's symbol does.
            const KeySym symbol = XkbKeycodeToKeysym(display, code, 0, 0);
            if (symbol == XK_Num_Lock || symbol == XK_Caps_Lock || symbol == XK_Shift_Lock ||
                symbol == XK_Scroll_Lock)
                continue;
            // A key may be listed under several modifiers, but must be released and pressed again
            // just once.
            if (std::find(held.begin(), held.end(), code) == held.end())
                held.push_back(code);
        }
    }
    XFreeModifiermap(map);
    return held;
}

} // namespace

bool LinuxKeyboardEvents::isAvailable() const {
    // The first answer, a negative one included, stays for the life of this object.
    if (!available_)
        available_ = openDisplayWithTest() != nullptr;
    return *available_;
}

bool LinuxKeyboardEvents::pressPaste() {
    if (!isAvailable())
        return false;
    DisplayPointer display = openDisplayWithTest();
    if (!display)
        return false;
    const KeyCode control = XKeysymToKeycode(display.get(), XK_Control_L);
    const KeyCode v = XKeysymToKeycode(display.get(), XK_v);
    // Checked before any event is sent, so a layout lacking either key leaves the keyboard state
    // untouched.
    if (control == 0 || v == 0)
        return false;
    // The server adds synthetic keys to what the user holds: a user still holding Alt or Shift
    // would send Ctrl+Alt+V or Ctrl+Shift+V. Those keys are let go for the keystroke and held
    // again after it, as the user still holds them.
    const std::vector<KeyCode> held = heldModifiersButControl(display.get());
    char keys[32] = {};
    XQueryKeymap(display.get(), keys);
    // If the user already holds left Control, it is neither pressed nor released here, so their
    // hold outlasts the paste.
    const bool controlHeld = isHeld(keys, control);
    for (KeyCode code : held)
        XTestFakeKeyEvent(display.get(), code, False, CurrentTime);
    if (!controlHeld)
        XTestFakeKeyEvent(display.get(), control, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), v, True, CurrentTime);
    XTestFakeKeyEvent(display.get(), v, False, CurrentTime);
    if (!controlHeld)
        XTestFakeKeyEvent(display.get(), control, False, CurrentTime);
    for (KeyCode code : held)
        XTestFakeKeyEvent(display.get(), code, True, CurrentTime);
    XSync(display.get(), False);
    return true;
}

std::optional<std::uint64_t> LinuxKeyboardEvents::focusedWindow() const {
    DisplayPointer display = openDisplay();
    if (!display)
        return std::nullopt;
    // With True the atom is looked up, not created: None means that no client has named this
    // property yet.
    const Atom activeWindow = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", True);
    if (activeWindow == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::optional<std::uint64_t> window;
    if (XGetWindowProperty(display.get(), DefaultRootWindow(display.get()), activeWindow, 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &remaining, &data) == Success &&
        type == XA_WINDOW && format == 32 && count == 1 && data) {
        // Xlib hands 32-bit items over as longs.
        const unsigned long value = *reinterpret_cast<const unsigned long*>(data);
        if (value != None)
            window = value;
    }
    // Stands outside the check above because Xlib can allocate a buffer even when the property is
    // empty or of another type.
    if (data)
        XFree(data);
    return window;
}

bool LinuxKeyboardEvents::giveFocusBack(std::uint64_t window) {
    DisplayPointer display = openDisplay();
    if (!display || window == None)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = XInternAtom(display.get(), "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // asked for by the user, as a pager or task bar would
    event.xclient.data.l[1] = CurrentTime;
    event.xclient.data.l[2] = None;
    // The event goes to the root window, where the window manager listens, while its `window`
    // field names the target. Success means it was sent, not that the focus moved.
    const Status sent = XSendEvent(display.get(), DefaultRootWindow(display.get()), False,
                                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display.get(), False);
    return sent != 0;
}

} // namespace corvella::host
