#include "Host/Linux/X11/LinuxKeyboardEvents.h"

#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/Files/TerminalEmulators.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Linux/X11/LinuxX11Session.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

namespace {

// The rows of the server's modifier map, as the core protocol numbers them.
constexpr int shiftRow = 0;
constexpr int lockRow = 1;
constexpr int controlRow = 2;

// The shared connection to a server that offers XTest; none otherwise.
std::shared_ptr<LinuxX11Connection> connectionWithTest() {
    std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return nullptr;
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(shared->get(), &xcb_test_id);
    if (!test || !test->present)
        return nullptr;
    return shared;
}

// The server's keyboard mapping: the key symbols of each key code, column by column.
class KeyboardMapping {
public:
    explicit KeyboardMapping(xcb_connection_t* connection) {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        first_ = setup->min_keycode;
        const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        const XcbReply<xcb_get_keyboard_mapping_reply_t> reply(xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first_, count), nullptr));
        if (!reply)
            return;
        perKey_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply.get());
        symbols_.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }

    // The first key that has `symbol`, looked for in the first column of every key, then the
    // second, and so on; 0 when none has it.
    xcb_keycode_t keycodeOf(xcb_keysym_t symbol) const {
        if (perKey_ == 0)
            return 0;
        const std::size_t keys = symbols_.size() / perKey_;
        for (std::size_t column = 0; column < perKey_; ++column) {
            for (std::size_t key = 0; key < keys; ++key) {
                if (symbols_[key * perKey_ + column] == symbol)
                    return static_cast<xcb_keycode_t>(first_ + key);
            }
        }
        return 0;
    }

    // The symbol in the first column of the key.
    xcb_keysym_t firstSymbol(xcb_keycode_t code) const {
        if (code < first_ || perKey_ == 0)
            return XCB_NO_SYMBOL;
        const std::size_t at = std::size_t(code - first_) * perKey_;
        return at < symbols_.size() ? symbols_[at] : XCB_NO_SYMBOL;
    }

private:
    xcb_keycode_t first_ = 0;
    std::size_t perKey_ = 0;
    std::vector<xcb_keysym_t> symbols_;
};

// Which keys are down now, one bit per key code.
struct HeldKeys {
    std::uint8_t bits[32] = {};

    explicit HeldKeys(xcb_connection_t* connection) {
        const XcbReply<xcb_query_keymap_reply_t> reply(
            xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
        if (reply)
            std::copy(std::begin(reply->keys), std::end(reply->keys), std::begin(bits));
    }
    bool contains(xcb_keycode_t code) const { return (bits[code / 8] >> (code % 8)) & 1; }
};

// The keys held down now that add a modifier the keystroke does not carry (`rows`: the rows of
// the modifiers it carries). Lock keys are left alone: pressing one again would flip its lock.
std::vector<xcb_keycode_t> heldModifiersBut(xcb_connection_t* connection, const HeldKeys& keys,
                                            const KeyboardMapping& mapping, const std::vector<int>& rows) {
    const XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!map)
        return {};
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    std::vector<xcb_keycode_t> held;
    for (int modifier = 0; modifier < 8; ++modifier) {
        if (modifier == lockRow || std::find(rows.begin(), rows.end(), modifier) != rows.end())
            continue;
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code == 0 || !keys.contains(code))
                continue;
            const xcb_keysym_t symbol = mapping.firstSymbol(code);
            if (symbol == XK_Num_Lock || symbol == XK_Caps_Lock || symbol == XK_Shift_Lock ||
                symbol == XK_Scroll_Lock)
                continue;
            if (std::find(held.begin(), held.end(), code) == held.end())
                held.push_back(code);
        }
    }
    return held;
}

// A keystroke: modifier keys (with their rows) around one key.
struct Keystroke {
    std::vector<std::pair<xcb_keysym_t, int>> modifiers;
    xcb_keysym_t key;
};

Keystroke keystrokeOf(PasteKey key) {
    switch (key) {
    case PasteKey::controlShiftV:
        return {{{XK_Control_L, controlRow}, {XK_Shift_L, shiftRow}}, XK_v};
    case PasteKey::shiftInsert:
        return {{{XK_Shift_L, shiftRow}}, XK_Insert};
    case PasteKey::controlV:
        break;
    }
    return {{{XK_Control_L, controlRow}}, XK_v};
}

// The instance and class names of a window's WM_CLASS; empty when it has none.
std::pair<std::string, std::string> windowClass(xcb_connection_t* connection, std::uint32_t window) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
        &error));
    std::free(error);
    if (!reply || reply->format != 8)
        return {};
    const char* data = static_cast<const char*>(xcb_get_property_value(reply.get()));
    const std::string value(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    const std::size_t end = value.find('\0');
    if (end == std::string::npos)
        return {value, std::string()};
    const std::size_t classEnd = value.find('\0', end + 1);
    return {value.substr(0, end),
            value.substr(end + 1, classEnd == std::string::npos ? std::string::npos : classEnd - end - 1)};
}

// Waits until the server has handled every request the toolkit's connection made so far.
void syncToolkitConnection() {
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* toolkit = application ? application->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(toolkit, xcb_get_input_focus(toolkit), nullptr));
}

void fakeKey(xcb_connection_t* connection, xcb_keycode_t code, bool press) {
    xcb_test_fake_input(connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE,
                        0, 0, 0);
}

// The keys the extension presses for a paste keystroke.
const char* shellKeysOf(PasteKey key) {
    switch (key) {
    case PasteKey::controlShiftV:
        return "ctrl+shift+v";
    case PasteKey::shiftInsert:
        return "shift+insert";
    case PasteKey::controlV:
        break;
    }
    return "ctrl+v";
}

// The extension's window that stands for `window`: one of its own ids, or the X11 id of an
// Xwayland window (the program's own windows are named so by its toolkit).
std::optional<std::uint64_t> shellWindowOf(GnomeShellWindowTools& shell, std::uint64_t window) {
    const auto listed = shell.windows();
    if (!listed)
        return std::nullopt;
    for (const auto& each : listed->windows)
        if (each.xid != 0 && each.xid == window)
            return each.id;
    for (const auto& each : listed->windows)
        if (each.id == window)
            return each.id;
    return std::nullopt;
}

} // namespace

bool LinuxKeyboardEvents::reachesOnlyX11Windows() const {
    return isWaylandSession() && !shell_.active();
}

bool LinuxKeyboardEvents::announcesToolkitActivation() const {
    return isWaylandSession();
}

bool LinuxKeyboardEvents::isAvailable() const {
    if (shell_.active())
        return true;
    if (!available_)
        available_ = connectionWithTest() != nullptr;
    return *available_;
}

Done<std::error_code> LinuxKeyboardEvents::pressPaste(PasteKey pasteKey) {
    const auto unavailable = [] {
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "no X display takes synthetic keystrokes"};
    };
    if (GnomeShellWindowTools* shell = shell_.active()) {
        // The shell's own virtual keyboard, into the window that has the focus, native ones too.
        auto pasted = shell->paste(0, shellKeysOf(pasteKey));
        if (!pasted)
            return Failed<std::error_code>{std::make_error_code(std::errc::io_error), pasted.text()};
        return done;
    }
    if (!isAvailable())
        return unavailable();
    const std::shared_ptr<LinuxX11Connection> shared = connectionWithTest();
    if (!shared)
        return unavailable();
    xcb_connection_t* connection = shared->get();
    const KeyboardMapping mapping(connection);
    const Keystroke keystroke = keystrokeOf(pasteKey);
    const xcb_keycode_t key = mapping.keycodeOf(keystroke.key);
    std::vector<xcb_keycode_t> modifiers;
    std::vector<int> rows;
    for (const auto& [symbol, row] : keystroke.modifiers) {
        modifiers.push_back(mapping.keycodeOf(symbol));
        rows.push_back(row);
    }
    if (key == 0 || std::find(modifiers.begin(), modifiers.end(), 0) != modifiers.end())
        return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument),
                                       "the keyboard map has no key for the paste keystroke"};
    // The server adds synthetic keys to what the user holds: a user still holding Alt would send
    // Ctrl+Alt+V. Such keys are let go for the keystroke and held again after it, as the user
    // still holds them; the keystroke's own modifiers that are held already stay held.
    const HeldKeys keys(connection);
    const std::vector<xcb_keycode_t> held = heldModifiersBut(connection, keys, mapping, rows);
    std::vector<xcb_keycode_t> pressed;
    for (const xcb_keycode_t code : modifiers) {
        if (!keys.contains(code))
            pressed.push_back(code);
    }
    for (const xcb_keycode_t code : held)
        fakeKey(connection, code, false);
    for (const xcb_keycode_t code : pressed)
        fakeKey(connection, code, true);
    fakeKey(connection, key, true);
    fakeKey(connection, key, false);
    for (auto code = pressed.rbegin(); code != pressed.rend(); ++code)
        fakeKey(connection, *code, false);
    for (const xcb_keycode_t code : held)
        fakeKey(connection, code, true);
    shared->sync();
    return done;
}

PasteKey LinuxKeyboardEvents::pasteKeyOfFocusedWindow() const {
    if (GnomeShellWindowTools* shell = shell_.active()) {
        // The focused window's class, as the shell knows it, decides as WM_CLASS does on X11.
        const auto listed = shell->windows();
        if (!listed)
            return PasteKey::controlV;
        for (const auto& window : listed->windows) {
            if (!window.focused || window.wmClass.empty())
                continue;
            const bool terminal = TerminalEmulators::isKnownTerminal(window.wmClass, window.wmClass) ||
                                  TerminalEmulators::desktopEntrySaysTerminal(window.wmClass, window.wmClass,
                                                                              xdgApplicationFolders());
            return TerminalEmulators::pasteKeyFor(window.wmClass, window.wmClass, terminal);
        }
        return PasteKey::controlV;
    }
    const std::optional<std::uint64_t> window = focusedWindow();
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!window || !shared)
        return PasteKey::controlV;
    const auto [instance, className] = windowClass(shared->get(), static_cast<std::uint32_t>(*window));
    if (instance.empty() && className.empty())
        return PasteKey::controlV;
    const bool terminal =
        TerminalEmulators::isKnownTerminal(instance, className) ||
        TerminalEmulators::desktopEntrySaysTerminal(instance, className, xdgApplicationFolders());
    return TerminalEmulators::pasteKeyFor(instance, className, terminal);
}

std::optional<std::uint64_t> LinuxKeyboardEvents::focusedWindow() const {
    if (GnomeShellWindowTools* shell = shell_.active()) {
        const auto focused = shell->focusedWindow();
        if (!focused || *focused == 0)
            return std::nullopt;
        return *focused;
    }
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return std::nullopt;
    const std::uint32_t activeWindow = shared->atom("_NET_ACTIVE_WINDOW");
    if (activeWindow == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_connection_t* connection = shared->get();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, shared->root(), activeWindow, XCB_ATOM_WINDOW, 0, 1),
        &error));
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4)
        return std::nullopt;
    const std::uint32_t window = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

Done<std::error_code> LinuxKeyboardEvents::giveKeyboardTo(std::uint64_t window) {
    if (GnomeShellWindowTools* shell = shell_.active()) {
        // The toolkit's requests first (a panel of ours just hidden), as below.
        syncToolkitConnection();
        const std::optional<std::uint64_t> target = shellWindowOf(*shell, window);
        if (!target)
            return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument),
                                           "no window " + std::to_string(window) +
                                               " to give the keyboard to"};
        auto activated = shell->activate(*target);
        if (!activated)
            return Failed<std::error_code>{std::make_error_code(std::errc::io_error), activated.text()};
        return done;
    }
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return Failed<std::error_code>{std::make_error_code(std::errc::not_supported),
                                       "no X display to give the keyboard to a window"};
    if (window == XCB_WINDOW_NONE || window > std::numeric_limits<std::uint32_t>::max())
        return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument),
                                       "no X window " + std::to_string(window) + " to give the keyboard to"};
    // The toolkit's own requests made before this one (a panel of ours just hidden) go over another
    // connection: they are made to reach the server first, so the window manager handles them first.
    // A panel that went after the request would otherwise have the window manager give the keyboard
    // to a window of ours in its place.
    syncToolkitConnection();
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<std::uint32_t>(window);
    message.type = shared->atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // asked for by the user, as a pager or task bar would
    message.data.data32[1] = XCB_CURRENT_TIME;
    message.data.data32[2] = XCB_WINDOW_NONE;
    xcb_connection_t* connection = shared->get();
    const xcb_void_cookie_t sent =
        xcb_send_event_checked(connection, 0, shared->root(),
                               XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                               reinterpret_cast<const char*>(&message));
    xcb_generic_error_t* error = xcb_request_check(connection, sent);
    const bool accepted = error == nullptr;
    std::free(error);
    if (!accepted)
        return Failed<std::error_code>{std::make_error_code(std::errc::io_error),
                                       "the X server refused to pass on the keyboard to window " +
                                           std::to_string(window)};
    return done;
}

} // namespace corvella::host
