#pragma once

#include "Host/KeyboardTap.h"

#include <map>

namespace corvella::host {

// Keyboard taps that a test feeds with key presses, releases and modifier changes. The modifier
// state and secure keyboard entry are the test's to set; taps can be made impossible, and one can
// be disabled as the system would.
class SimulatedKeyboardTap final : public KeyboardTap {
public:
    std::optional<TapId> install(std::uint64_t mask, const Trigger& trigger, Callback callback) override;
    void setEnabled(TapId tap, bool enabled) override;
    void remove(TapId tap) override;
    void setCapturesAllKeys(TapId tap, bool on) override;
    void setCapturedClickHandler(TapId tap, ClickCallback callback) override;
    std::uint64_t modifierFlags() override { return flags; }
    bool isSecureInputEnabled() override { return secureInput; }
    bool hasSecureInput() const override { return secureInputExists; }

    // Reports an event to every enabled tap whose mask holds its type; answers whether a tap
    // swallowed it. A key change also keeps `flags` for `modifierFlags`.
    bool send(EventType type, std::int64_t keyCode, std::uint64_t eventFlags);
    bool keyDown(std::int64_t keyCode) { return send(EventType::keyDown, keyCode, flags); }
    bool keyUp(std::int64_t keyCode) { return send(EventType::keyUp, keyCode, flags); }
    // Presses or releases modifiers: the new flags, reported as a modifier change.
    bool setModifiers(std::uint64_t newFlags) {
        flags = newFlags;
        return send(EventType::flagsChanged, 0, newFlags);
    }
    // Turns the tap off as the system does when a callback took too long, and tells it so.
    void disableByTimeout(TapId tap);
    // A press of the pointer at (x, y) that a capture of every key took (as GNOME Shell's grab
    // does): told to the taps capturing every key; false when none captures.
    bool capturedClick(int x, int y);

    int installedTaps() const { return static_cast<int>(taps_.size()); }
    bool isEnabled(TapId tap) const;
    bool capturesAllKeys(TapId tap) const;
    std::optional<TapId> lastTap() const { return taps_.empty() ? std::nullopt : std::optional(taps_.rbegin()->first); }
    // The trigger of the most recent tap installed.
    Trigger lastTrigger;

    bool available = true;
    std::uint64_t flags = 0;
    bool secureInput = false;
    // Whether secure keyboard entry exists at all (as on a Mac; not on X11).
    bool secureInputExists = true;

private:
    struct Tap {
        std::uint64_t mask = 0;
        Callback callback;
        bool enabled = true;
        bool capturesAll = false;
        ClickCallback clicked = {};
    };
    std::map<TapId, Tap> taps_;
    TapId next_ = 1;
};

} // namespace corvella::host
