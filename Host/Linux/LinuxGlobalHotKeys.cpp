#include "Host/Linux/LinuxGlobalHotKeys.h"

#include "CorvellaCore/Domain/KeyCodes.h"
#include "Host/Linux/LinuxX11Session.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <vector>

namespace corvella::host {

namespace {

constexpr std::uint32_t cmdKey = 0x0100;
constexpr std::uint32_t shiftKey = 0x0200;
constexpr std::uint32_t optionKey = 0x0800;
constexpr std::uint32_t controlKey = 0x1000;

// Caps Lock and Num Lock (Mod2 on nearly every layout) change nothing about a shortcut.
constexpr unsigned ignoredMasks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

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

// A connection of the shortcuts' own to `name`, else to the display this session names.
Display* openDisplay(const std::optional<std::string>& name) {
    const std::optional<std::string> display = name ? name : x11DisplayName();
    return display ? XOpenDisplay(display->c_str()) : nullptr;
}

// Xlib reports a refused grab asynchronously, through the process-wide error handler; we install
// ours only around our own grabs and synchronise before removing it.
bool grabFailed = false;
int recordError(Display*, XErrorEvent* event) {
    if (event->error_code == BadAccess || event->error_code == BadValue)
        grabFailed = true;
    return 0;
}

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

struct LinuxGlobalHotKeys::Connection {
    struct Grab {
        unsigned keycode;
        unsigned modifiers;
        HotKeyIdentifier identifier;
        // Held down now: the key's automatic repeats are not further presses.
        bool down = false;
    };

    Display* display = nullptr;
    Window root = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    std::vector<Handler> handlers;
    std::map<std::uint64_t, Grab> grabs;
    std::uint64_t nextReference = 1;

    ~Connection() {
        notifier.reset();
        if (display)
            XCloseDisplay(display);
    }

    void readEvents() {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyRelease) {
                for (auto& [reference, grab] : grabs)
                    if (grab.keycode == event.xkey.keycode)
                        grab.down = false;
                continue;
            }
            if (event.type != KeyPress)
                continue;
            const unsigned state = event.xkey.state & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask);
            std::optional<HotKeyIdentifier> pressed;
            for (auto& [reference, grab] : grabs) {
                if (grab.keycode != event.xkey.keycode || grab.modifiers != state)
                    continue;
                if (!grab.down)
                    pressed = grab.identifier;
                grab.down = true;
                break;
            }
            if (!pressed)
                continue;
            // Handlers may register or unregister shortcuts: they run on copies.
            const auto handlersNow = handlers;
            for (auto handler = handlersNow.rbegin(); handler != handlersNow.rend(); ++handler)
                if ((*handler)(*pressed))
                    break;
        }
    }
};

LinuxGlobalHotKeys::LinuxGlobalHotKeys(std::optional<std::string> displayName)
    : displayName_(std::move(displayName)), openedAhead_([](Display* display) { XCloseDisplay(display); }) {}

LinuxGlobalHotKeys::~LinuxGlobalHotKeys() = default;

bool LinuxGlobalHotKeys::isAvailable() {
    if (!triedToOpen_) {
        triedToOpen_ = true;
        const std::optional<Display*> ahead = openedAhead_.take();
        Display* display = ahead ? *ahead : openDisplay(displayName_);
        if (display) {
            connection_ = std::make_unique<Connection>();
            connection_->display = display;
            connection_->root = DefaultRootWindow(display);
            // Held keys then repeat presses without releases in between, so repeats can be told apart.
            XkbSetDetectableAutoRepeat(display, True, nullptr);
            connection_->notifier =
                std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
            Connection* connection = connection_.get();
            QObject::connect(connection_->notifier.get(), &QSocketNotifier::activated,
                             [connection] { connection->readEvents(); });
        }
    }
    return connection_ != nullptr;
}

std::function<void()> LinuxGlobalHotKeys::openAhead() {
    if (triedToOpen_)
        return [] {};
    return openedAhead_.prepare([name = displayName_] { return openDisplay(name); });
}

void LinuxGlobalHotKeys::installHandler(Handler handler) {
    if (isAvailable())
        connection_->handlers.push_back(std::move(handler));
}

GlobalHotKeys::Registration LinuxGlobalHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                                               HotKeyIdentifier identifier) {
    const auto evdev = KeyCodes::evdevCode(keyCode);
    if (!evdev || !isAvailable())
        return {registrationRefused, 0};
    Connection& connection = *connection_;
    const unsigned keycode = static_cast<unsigned>(*evdev + 8);
    const unsigned mask = x11Modifiers(modifiers);
    for (const auto& [reference, grab] : connection.grabs)
        if (grab.keycode == keycode && grab.modifiers == mask)
            return {registrationRefused, 0};

    XSync(connection.display, False);
    grabFailed = false;
    const auto previous = XSetErrorHandler(recordError);
    for (unsigned extra : ignoredMasks)
        XGrabKey(connection.display, static_cast<int>(keycode), mask | extra, connection.root, False,
                 GrabModeAsync, GrabModeAsync);
    XSync(connection.display, False);
    const bool failed = grabFailed;
    if (failed) {
        for (unsigned extra : ignoredMasks)
            XUngrabKey(connection.display, static_cast<int>(keycode), mask | extra, connection.root);
        XSync(connection.display, False);
    }
    XSetErrorHandler(previous);
    if (failed)
        return {registrationRefused, 0};
    const std::uint64_t reference = connection.nextReference++;
    connection.grabs[reference] = {keycode, mask, identifier, false};
    // Synchronising may have queued events without waking the socket notifier.
    connection.readEvents();
    return {0, reference};
}

void LinuxGlobalHotKeys::unregisterHotKey(std::uint64_t reference) {
    if (!connection_)
        return;
    const auto found = connection_->grabs.find(reference);
    if (found == connection_->grabs.end())
        return;
    for (unsigned extra : ignoredMasks)
        XUngrabKey(connection_->display, static_cast<int>(found->second.keycode),
                   found->second.modifiers | extra, connection_->root);
    XFlush(connection_->display);
    connection_->grabs.erase(found);
}

std::optional<std::string> LinuxGlobalHotKeys::layoutText(std::uint16_t keyCode) {
    const auto evdev = KeyCodes::evdevCode(keyCode);
    if (!evdev || !isAvailable())
        return std::nullopt;
    // The keyboard layout in use now: the group the keyboard is in, not always the first one.
    XkbStateRec state{};
    const int group = XkbGetState(connection_->display, XkbUseCoreKbd, &state) == Success ? state.group : 0;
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
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F) || codePoint > 0x10FFFF)
        return std::nullopt;
    std::string text;
    appendUtf8(text, codePoint);
    return text;
}

} // namespace corvella::host
