#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace corvella::host {

// An active watch on the keyboard of the whole session: each key event is reported before any
// application sees it, and the callback decides whether it goes on or is swallowed. Key codes are
// the system's virtual key codes, flags the system's modifier flags.
class KeyboardTap {
public:
    // The event types, with the system's numbers.
    enum class EventType : std::uint32_t {
        keyDown = 10,
        keyUp = 11,
        flagsChanged = 12,
        // The system stopped delivering: a callback took too long, or user input turned the tap off.
        tapDisabledByTimeout = 0xFFFFFFFE,
        tapDisabledByUserInput = 0xFFFFFFFF,
    };

    // Key down, key up and modifier changes (bits 10, 11 and 12).
    static constexpr std::uint64_t keyEventsMask = 0x1C00;

    // Modifier flags.
    static constexpr std::uint64_t shiftFlag = 0x20000;
    static constexpr std::uint64_t controlFlag = 0x40000;
    static constexpr std::uint64_t optionFlag = 0x80000;
    static constexpr std::uint64_t commandFlag = 0x100000;

    // Virtual key codes.
    static constexpr std::int64_t returnKey = 36;
    static constexpr std::int64_t tabKey = 48;
    static constexpr std::int64_t escapeKey = 53;
    static constexpr std::int64_t leftArrowKey = 123;
    static constexpr std::int64_t rightArrowKey = 124;
    static constexpr std::int64_t downArrowKey = 125;
    static constexpr std::int64_t upArrowKey = 126;

    // The shortcut the tap exists for: the key with the modifier flag (Shift may be held as well).
    // Where the system cannot watch every key without taking it, only this shortcut reaches the tap
    // until `setCapturesAllKeys` asks for every key.
    struct Trigger {
        std::int64_t keyCode = tabKey;
        std::uint64_t modifier = commandFlag;
        bool operator==(const Trigger&) const = default;
    };

    // Called on the main thread for each event; answers true to swallow it.
    using Callback = std::function<bool(EventType type, std::int64_t keyCode, std::uint64_t flags)>;
    using TapId = std::uint64_t;

    virtual ~KeyboardTap() = default;

    // Installs an enabled tap for the events of `mask`; absent when the system cannot make one (no
    // keyboard access, or the trigger is held by another program).
    virtual std::optional<TapId> install(std::uint64_t mask, const Trigger& trigger, Callback callback) = 0;
    virtual void setEnabled(TapId tap, bool enabled) = 0;
    // Removes the tap; nothing is reported through it afterwards.
    virtual void remove(TapId tap) = 0;
    // While on, every key event of the session reaches the tap, not only its trigger.
    virtual void setCapturesAllKeys(TapId tap, bool on) = 0;
    // Called on the main thread with the point (on the desktop, top-left origin, in the toolkit's
    // pixels) of each press of the pointer's button that a capture of every key takes from the
    // desktop with the keys (GNOME Shell's modal grab holds the pointer too): the press reaches no
    // window, this program's included. Where a capture leaves the pointer alone it is never called.
    using ClickCallback = std::function<void(int x, int y)>;
    virtual void setCapturedClickHandler(TapId, ClickCallback) {}

    // The modifier flags held now, over every keyboard of the session.
    virtual std::uint64_t modifierFlags() = 0;
    // Whether secure keyboard entry is on (a password field keeps keystrokes from every tap).
    virtual bool isSecureInputEnabled() = 0;
    // Whether secure keyboard entry exists here at all; where it does not, it is never on and
    // nobody needs to look at it.
    virtual bool hasSecureInput() const { return true; }
};

} // namespace corvella::host
