#pragma once

#include "Host/ScreenCapture.h"

namespace corvella::host {

// Pictures of single windows on an X11 desktop, read from the X server with GetImage over the
// program's shared connection (`LinuxX11Connection`, which serves several threads at once, so
// pictures may be taken on several threads) and scaled to the chosen size. A window another one
// covers shows what covers it, as the server has no other copy of it without a compositing
// manager. Nothing without a reachable X11 session.
namespace LinuxWindowPictures {

std::optional<WindowPicture> capture(std::uint32_t windowID, const ScreenCapture::PictureSize& pictureSize);

} // namespace LinuxWindowPictures

} // namespace corvella::host
