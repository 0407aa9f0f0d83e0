#pragma once

#include "Host/ScreenCapture.h"

#include <QImage>

namespace corvella {

// What a picture's fourth byte is taken for.
enum class PictureAlpha {
    // Nothing: every pixel opaque.
    ignored,
    // Its alpha: what the desktop's own picture leaves see-through (the corners outside a window's
    // rounding, which the X11 pictures keep only for a window that draws its own frame) stays so.
    kept,
};

// A window's captured picture as an image, by default opaque whatever each pixel's fourth byte
// holds (an X server leaves it 0 on a 24-bit screen), so it is drawn as the window shows on
// screen. A null image when the picture's size and its bytes disagree.
QImage windowPictureImage(const host::WindowPicture& picture, PictureAlpha alpha = PictureAlpha::ignored);

} // namespace corvella
