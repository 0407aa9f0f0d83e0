#pragma once

#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/LinuxWindowPictures.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/MainQueue.h"
#include "Host/ScreenCapture.h"

namespace corvella::host {

// On an X11 session the X server lets every client read the pictures of every window, so the
// permission is given exactly while such a session is reachable; under Wayland or without a
// display it is not, and asking cannot change that (there is no prompt). The content query has
// nothing to ask: it finishes at once, on a later turn of the main queue. Window pictures come
// from the X server, which keeps a window's picture whole while it is asked to. Where Corvella's
// GNOME Shell extension runs (GNOME under Wayland), the shell gives every window's picture, covered
// and minimised ones too, and so the permission.
class LinuxScreenCapture final : public ScreenCapture {
public:
    explicit LinuxScreenCapture(MainQueue& mainQueue, GnomeShellWindows shell = {})
        : mainQueue_(mainQueue), shell_(shell) {}
    bool preflight() override { return isReachableX11Session() || shell_.active() != nullptr; }
    bool request() override { return preflight(); }
    void queryShareableContent(std::function<void()> finished) override {
        mainQueue_.post(std::move(finished));
    }
    std::optional<WindowPicture> captureWindow(std::uint32_t windowID,
                                               const PictureSize& pictureSize) override {
        if (shell_.active())
            return shell_.capture(windowID, pictureSize);
        return LinuxWindowPictures::capture(windowID, pictureSize);
    }
    Subscription keepWindowPicture(std::uint32_t windowID) override {
        if (shell_.active())
            return {};
        return LinuxWindowPictures::keep(windowID);
    }

private:
    MainQueue& mainQueue_;
    GnomeShellWindows shell_;
};

} // namespace corvella::host
