#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::host {

// The identifier a global shortcut is registered under: a four-character signature and a number.
struct HotKeyIdentifier {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    bool operator==(const HotKeyIdentifier&) const = default;
};

// Where a live shortcut is registered, which decides where its presses are heard.
enum class HotKeyPlace {
    refused,          // not registered
    desktopShortcuts, // among the desktop's own keyboard shortcuts (GNOME's custom shortcuts)
    desktopPortal,    // with the desktop portal's global shortcuts
    displayGrab,      // grabbed on the X11 display of the session: heard in every application
    ownWindowsOnly,   // grabbed on the X server of a Wayland session: heard while one of our windows has the
                      // keyboard
};

// Shortcuts that work whichever application is in front. Key codes are the system's virtual key
// codes, modifiers the mask of command 0x0100, shift 0x0200, option 0x0800 and control 0x1000.
class GlobalHotKeys {
public:
    // Answers whether it handled the press; a handled press goes to no handler installed earlier.
    using Handler = std::function<bool(const HotKeyIdentifier&)>;
    // Told where a live registration is heard once the desktop has decided, after the registration
    // answered (a desktop portal answers later): `refused` when the desktop did not take it, so it
    // does nothing until registered again.
    using PlaceHandler = std::function<void(std::uint64_t reference, HotKeyPlace place)>;

    // What a registration answered: status 0 and the reference of the live registration, or the
    // system's refusal.
    struct Registration {
        std::int32_t status = 0;
        std::uint64_t reference = 0;
        HotKeyPlace place = HotKeyPlace::refused;
    };

    // The status of a registration the system refuses (the combination is taken, or there is no way
    // to register global shortcuts here).
    static constexpr std::int32_t registrationRefused = -9878;

    virtual ~GlobalHotKeys() = default;

    // Adds a handler called on the main thread for every press of a registered shortcut. Handlers
    // are asked newest first.
    virtual void installHandler(Handler handler) = 0;
    // Adds a handler called on the main thread whenever a live registration's place changes; every
    // handler hears every change.
    virtual void installPlaceHandler(PlaceHandler handler) { (void)handler; }
    virtual Registration registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                        HotKeyIdentifier identifier) = 0;
    virtual void unregisterHotKey(std::uint64_t reference) = 0;
    // Names the shortcut registered under `identifier` from now on: `name` (letters and digits) is
    // what a press handed over from outside carries (`deliverPress`), `title` what the desktop
    // shows of it. A desktop that keeps shortcuts itself needs both; registrations made before are
    // not renamed.
    virtual void describe(const HotKeyIdentifier& identifier, std::string name, std::string title) {
        (void)identifier;
        (void)name;
        (void)title;
    }
    // A press of the live shortcut called `name` that the desktop handed to another process of the
    // program, which passed it on: the handlers hear it as any press. False when no live shortcut
    // has that name.
    virtual bool deliverPress(std::string_view name) {
        (void)name;
        return false;
    }
    // The text the current keyboard layout gives the key without modifiers; absent when it gives none.
    virtual std::optional<std::string> layoutText(std::uint16_t keyCode) = 0;
};

} // namespace corvella::host
