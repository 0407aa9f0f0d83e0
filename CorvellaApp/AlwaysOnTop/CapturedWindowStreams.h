#pragma once

#include "CorvellaApp/AlwaysOnTop/WindowStreams.h"
#include "Host/Lifetime.h"

#include <functional>
#include <map>
#include <memory>

namespace corvella {

namespace host {
class Lane;
class MainQueue;
class ScreenCapture;
class WindowServer;
} // namespace host

// Window streams made of single pictures taken one after another: at most 30 a second, each off
// the main thread, a new one only once the last has arrived, so a slow server never piles work
// up. A window that can be captured is one the screen-capture permission covers and the window
// list still holds; a stream whose picture cannot be taken while its window has left the window
// list stops with an error (a picture that fails while the window is still there is skipped).
class CapturedWindowStreams final : public WindowStreams {
public:
    static constexpr double frameInterval = 1.0 / 30.0;

    struct Dependencies {
        host::ScreenCapture& screenCapture;
        host::WindowServer& windowServer;
        host::MainQueue& mainQueue;
    };

    // Pictures are taken on `lane` (the executor's pool in the program).
    CapturedWindowStreams(Dependencies dependencies, host::Lane& lane);
    ~CapturedWindowStreams() override;
    CapturedWindowStreams(const CapturedWindowStreams&) = delete;
    CapturedWindowStreams& operator=(const CapturedWindowStreams&) = delete;

    void findWindow(std::uint32_t windowID, std::function<void(bool found)> done) override;
    void start(std::uint32_t windowID, WindowPixels::PixelSize pixels, Handlers handlers,
               std::function<void(std::optional<StreamId> stream)> started) override;
    void stop(StreamId stream) override;
    host::Subscription keepPicture(std::uint32_t windowID) override;

    // The streams running now.
    std::size_t streamCount() const;

private:
    struct State;
    void tick(StreamId stream);

    Dependencies dependencies_;
    host::Lane& lane_;
    std::unique_ptr<State> state_;
    // Pictures and answers that arrive after the streams have gone do nothing.
    host::Lifetime lifetime_;
};

} // namespace corvella
