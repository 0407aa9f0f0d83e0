#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace corvella::host {

// A listen-only watch on the mouse buttons of every application of the session: each event is
// reported and passed on unchanged.
class MouseTap {
public:
    // The event types, with the system's numbers.
    enum class EventType : std::uint32_t {
        leftMouseDown = 1,
        leftMouseUp = 2,
        leftMouseDragged = 6,
        // The system stopped delivering: a callback took too long, or user input turned the tap off.
        tapDisabledByTimeout = 0xFFFFFFFE,
        tapDisabledByUserInput = 0xFFFFFFFF,
    };

    // The mask of the left button's down, up and dragged events (bits 1, 2 and 6).
    static constexpr std::uint64_t leftButtonMask = (1u << 1) | (1u << 2) | (1u << 6);

    // An event and where it happened, in global screen coordinates with the origin at the top left of
    // the main display. Called on the main thread.
    using Callback = std::function<void(EventType type, double x, double y)>;
    using TapId = std::uint64_t;

    virtual ~MouseTap() = default;

    // Whether this desktop lets a program watch the buttons of every application at all. Where it
    // does not, no tap is ever made, whatever is granted, so what depends on one cannot work here.
    virtual bool isAvailable() const = 0;
    // Installs a tap for the events of `mask`, enabled; absent when the system cannot make one.
    virtual std::optional<TapId> install(std::uint64_t mask, Callback callback) = 0;
    virtual void setEnabled(TapId tap, bool enabled) = 0;
    // Removes the tap; nothing is reported through it afterwards.
    virtual void remove(TapId tap) = 0;
};

} // namespace corvella::host
