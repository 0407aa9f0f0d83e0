#pragma once

#include "Host/ScreenCapture.h"
#include "Host/Subscription.h"

namespace corvella::host {

// Pictures of single windows on an X11 desktop, read from the X server with GetImage over the
// program's shared connection (`LinuxX11Connection`, which serves several threads at once, so
// pictures may be taken on several threads) and scaled to the chosen size. Without a compositing
// manager the server keeps no picture of a covered window, so where another window covers it the
// picture has none of its pixels (black, or what covers it), unless its picture is kept: then the
// server draws the window into a pixmap of its own (automatic redirection of the Composite
// extension: the screen still shows the window as before), and its picture is read from that
// pixmap, covered or not. Nothing without a reachable X11 session.
namespace LinuxWindowPictures {

std::optional<WindowPicture> capture(std::uint32_t windowID, const ScreenCapture::PictureSize& pictureSize);

// Keeps the picture of `windowID` off screen until the subscription ends (or the program's
// connection to the server closes). Several keepers of one window share one redirection. Empty
// where the server has no Composite extension or the window is not there.
Subscription keep(std::uint32_t windowID);

} // namespace LinuxWindowPictures

} // namespace corvella::host
