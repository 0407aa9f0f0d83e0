#pragma once

#include "Host/KeyboardTap.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

namespace corvella::host {

class GnomeShellWindowTools;

// The switcher's keyboard where Corvella's GNOME Shell extension runs (GNOME under Wayland, where
// no client sees the keys typed into another's window): the shell holds the trigger as an
// accelerator of its own and tells each press, and while every key is captured it holds a modal
// grab and tells each key and each change of the modifiers. A trigger another binding of the shell
// holds (the desktop's own app switcher, until the program takes the shortcut from it) leaves the
// tap unmade, as on X11. Only Tab triggers can be held this way. Where the extension does not run,
// every call goes to `fallback` (the X11 tap). Whether it runs is asked at each `install`. Main
// thread only.
class GnomeShellKeyboardTap final : public QObject, public KeyboardTap {
    Q_OBJECT
public:
    // `shell`: the extension, asked at each `install` whether it runs.
    GnomeShellKeyboardTap(KeyboardTap& fallback, GnomeShellWindows shell);
    ~GnomeShellKeyboardTap() override;
    GnomeShellKeyboardTap(const GnomeShellKeyboardTap&) = delete;
    GnomeShellKeyboardTap& operator=(const GnomeShellKeyboardTap&) = delete;

    std::optional<TapId> install(std::uint64_t mask, const Trigger& trigger, Callback callback) override;
    void setEnabled(TapId tap, bool enabled) override;
    void remove(TapId tap) override;
    void setCapturesAllKeys(TapId tap, bool on) override;
    void setCapturedClickHandler(TapId tap, ClickCallback callback) override;
    std::uint64_t modifierFlags() override;
    bool isSecureInputEnabled() override { return fallback_.isSecureInputEnabled(); }
    bool hasSecureInput() const override { return fallback_.hasSecureInput(); }

    // The tap's modifier flags of the shell's modifier mask: Alt is Command, Super is Option.
    static std::uint64_t flagsOf(std::uint32_t shellModifiers);
    // The accelerators that hold `trigger` in the shell, with and without Shift; absent for a
    // trigger the shell cannot hold.
    static std::optional<QStringList> acceleratorsOf(const Trigger& trigger);

    // What a key the shell told of during a switch is to the tap: its event, key code and flags;
    // absent for a key the tap does not know. `keycode` is the hardware code (evdev + 8).
    struct Event {
        EventType type = EventType::keyDown;
        std::int64_t keyCode = 0;
        std::uint64_t flags = 0;
        bool operator==(const Event&) const = default;
    };
    static std::optional<Event> eventOf(std::uint32_t keycode, std::uint32_t shellModifiers, bool pressed);

private:
    struct Tap {
        std::optional<TapId> fallback; // set: the fallback's tap
        std::uint64_t mask = 0;
        Trigger trigger;
        Callback callback;
        bool enabled = true;
        // Told the presses of the pointer the shell's grab takes while this tap captures every key.
        ClickCallback clicked = {};
    };

    // Has the shell hold the triggers of every shell tap and `extra`; false when it refused.
    bool grabTriggers(const std::optional<Trigger>& extra);
    void listen(GnomeShellWindowTools* shell);
    void deliver(EventType type, std::int64_t keyCode, std::uint64_t flags, bool shortcut);
    bool hasShellTaps() const;

    KeyboardTap& fallback_;
    GnomeShellWindows shell_;
    GnomeShellWindowTools* listening_ = nullptr;
    QMetaObject::Connection shortcutConnection_;
    QMetaObject::Connection keyConnection_;
    QMetaObject::Connection clickConnection_;
    std::map<TapId, Tap> taps_;
    TapId nextTap_ = 1;
    std::optional<TapId> capturing_;
};

} // namespace corvella::host
