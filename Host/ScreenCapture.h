#pragma once

#include "CorvellaCore/Switcher/WindowPixels.h"
#include "Host/Subscription.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace corvella::host {

// A picture of a window: 32-bit pixels in blue, green, red, alpha byte order, rows top to bottom.
struct WindowPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgra;
    bool operator==(const WindowPicture&) const = default;
};

// The permission to capture the screen, the query that makes the system ask for it, and pictures
// of single windows.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Whether the process may capture the screen now, without asking.
    virtual bool preflight() = 0;
    // Asks for the permission; true when it is granted at once.
    virtual bool request() = 0;
    // Asks for the shareable content (desktop windows included, on-screen windows only); `finished`
    // runs once on the main thread, whether the query succeeded or not.
    virtual void queryShareableContent(std::function<void()> finished) = 0;

    // Chooses the picture's size in pixels from the window's size in points; absent to take none.
    using PictureSize = std::function<std::optional<WindowPixels::PixelSize>(WindowSize points)>;
    // One picture of window `windowID` at the size `pictureSize` chooses, without the pointer. May be
    // called from any thread, several at once. Absent when the window is not there (or goes away
    // meanwhile), when no size is chosen, or when the picture cannot be taken.
    virtual std::optional<WindowPicture> captureWindow(std::uint32_t windowID,
                                                       const PictureSize& pictureSize) {
        (void)windowID;
        (void)pictureSize;
        return std::nullopt;
    }
    // Keeps the picture of window `windowID` whole while the subscription lasts, so that the
    // pictures `captureWindow` takes show the window's own pixels also where other windows cover
    // it. Empty where the system keeps every window's picture anyway, or cannot.
    virtual Subscription keepWindowPicture(std::uint32_t windowID) {
        (void)windowID;
        return {};
    }
};

} // namespace corvella::host
