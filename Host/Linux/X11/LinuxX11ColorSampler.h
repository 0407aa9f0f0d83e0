#pragma once

#include "Host/ScreenColorSampler.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace corvella::host {

// A screen color sampler of our own for X11 desktops, where the X server lets every client read
// the screen's pixels. It takes the pointer and the keyboard from the whole display (a crosshair
// cursor shows that it did), shows a small magnifier beside the pointer that follows it, and reads
// the pixel under the pointer from the root window at a click of the first button; Escape, or a
// click of the third button, cancels. Shift held at the click asks for another pick, as with the
// desktop's own sampler.
//
// It runs on a thread of its own with a connection of its own (grabs and an event queue of its
// own), so it completes on that thread. One run at a time: a request while one runs is cancelled.
// Without a reachable X11 session every request completes as unavailable.
class LinuxX11ColorSampler final : public ScreenColorSampler {
public:
    // How many screen pixels the magnifier shows across, and how big it draws each of them.
    static constexpr int magnifiedPixels = 11;
    static constexpr int magnification = 9;

    LinuxX11ColorSampler();
    // Cancels a run under way and waits for it to end.
    ~LinuxX11ColorSampler() override;
    LinuxX11ColorSampler(const LinuxX11ColorSampler&) = delete;
    LinuxX11ColorSampler& operator=(const LinuxX11ColorSampler&) = delete;

    void show(Completion completion) override;

    // A run is under way: its grabs are taken or being taken.
    bool isRunning() const { return running_; }

private:
    std::mutex mutex_;
    std::thread thread_;
    std::atomic<bool> running_ = false;
    // Written to end a run early.
    int wake_[2] = {-1, -1};
};

} // namespace corvella::host
