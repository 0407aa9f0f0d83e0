#pragma once

#include "CorvellaCore/Switcher/WindowPixels.h"
#include "Host/Subscription.h"

#include <QImage>

#include <cstdint>
#include <functional>
#include <optional>

namespace corvella {

// Live pictures of single windows of other applications, as the copy of a pinned window shows
// them. Main thread only; every handler runs on the main thread, on a later turn.
class WindowStreams {
public:
    using StreamId = std::uint64_t;

    struct Handlers {
        // A new complete picture of the window.
        std::function<void(const QImage& picture)> frame;
        // The stream stopped on its own because the window can no longer be captured; it is not
        // restarted.
        std::function<void(StreamId stream)> stoppedWithError;
    };

    virtual ~WindowStreams() = default;

    // Looks `windowID` up among the windows that may be captured; `done` tells whether it is one.
    virtual void findWindow(std::uint32_t windowID, std::function<void(bool found)> done) = 0;
    // Starts a stream of pictures of `windowID`, `pixels` big; `started` gets the stream, or
    // nothing when it could not start.
    virtual void start(std::uint32_t windowID, WindowPixels::PixelSize pixels, Handlers handlers,
                       std::function<void(std::optional<StreamId> stream)> started) = 0;
    // Stops a stream; none of its handlers runs afterwards. A stream that has ended already is
    // ignored.
    virtual void stop(StreamId stream) = 0;
    // Keeps the whole picture of `windowID`, also where other windows cover it, for its streams
    // while the subscription lasts; empty where there is nothing to keep.
    virtual host::Subscription keepPicture(std::uint32_t windowID) = 0;
};

} // namespace corvella
