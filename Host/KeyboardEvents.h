#pragma once

namespace corvella::host {

// Synthetic keystrokes sent to the application in front, as if the user had typed them.
class KeyboardEvents {
public:
    virtual ~KeyboardEvents() = default;

    // Whether keystrokes can be sent here at all.
    virtual bool isAvailable() const = 0;
    // Presses and releases the platform's paste shortcut (Ctrl+V here) once. Returns false when
    // nothing was sent.
    virtual bool pressPaste() = 0;
};

} // namespace corvella::host
