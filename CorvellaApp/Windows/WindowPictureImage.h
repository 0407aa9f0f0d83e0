#pragma once

#include "Host/ScreenCapture.h"

#include <QImage>

namespace corvella {

// A window's captured picture as an image, opaque whatever each pixel's fourth byte holds (an X
// server leaves it 0 on a 24-bit screen), so it is drawn as the window shows on screen. A null
// image when the picture's size and its bytes disagree.
QImage windowPictureImage(const host::WindowPicture& picture);

} // namespace corvella
