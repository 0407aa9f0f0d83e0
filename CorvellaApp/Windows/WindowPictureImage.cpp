/*
 * Copies tightly packed four-byte pixels row by row into a QImage and sets every pixel's top byte.
 */
#include "CorvellaApp/Windows/WindowPictureImage.h"

#include <cstring>

namespace corvella {

QImage windowPictureImage(const host::WindowPicture& picture) {
    // The copy below relies on this exact size: a 2 by 3 picture must hold 24 bytes. Widening
    // before multiplying avoids int overflow.
    if (picture.width < 1 || picture.height < 1 ||
        picture.bgra.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB32);
    for (int row = 0; row < picture.height; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        std::memcpy(line, picture.bgra.data() + std::size_t(row) * std::size_t(picture.width) * 4,
                    std::size_t(picture.width) * 4);
        for (int column = 0; column < picture.width; ++column)
            line[column] |= 0xFF000000u;
    }
    return image;
}

} // namespace corvella
