/*
 * Finds another application's window through the shell extension and turns the shell's picture of
 * it into raw pixels. A capture asks active() for the client, looks the window up to learn its
 * size, lets the caller pick the picture size, and decodes the PNG that comes back. A step without
 * a result ends it with no picture.
 */
#include "Host/Linux/Shell/GnomeShellWindows.h"

#include "Host/Linux/Shell/GnomeShellExtension.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace corvella::host {

GnomeShellWindowTools* GnomeShellWindows::active() const {
    return setup_ && setup_->isRunning() ? tools_ : nullptr;
}

std::optional<WindowPicture> GnomeShellWindows::capture(std::uint32_t windowID,
                                                        const ScreenCapture::PictureSize& pictureSize) const {
    GnomeShellWindowTools* shell = active();
    if (!shell || !pictureSize)
        return std::nullopt;
    const auto listed = shell->windows();
    if (!listed)
        return std::nullopt;
    const auto window =
        std::find_if(listed->windows.begin(), listed->windows.end(),
                     [&](const GnomeShellWindowTools::Window& each) { return each.id == windowID; });
    if (window == listed->windows.end())
        return std::nullopt;
    const auto size = pictureSize(WindowSize{double(window->width), double(window->height)});
    if (!size || size->width <= 0 || size->height <= 0)
        return std::nullopt;
    const auto taken = shell->takePicture(windowID, size->width, size->height);
    if (!taken)
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(taken->png.data()), qsizetype(taken->png.size()),
                            "PNG"))
        return std::nullopt;
    // 32-bit ARGB in memory is blue, green, red, alpha on this little-endian machine, row by row.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The dimensions come from the decoded image, not from the size asked for, so the buffer fits
    // the pixels that arrived.
    WindowPicture picture{.width = image.width(), .height = image.height(), .bgra = {}};
    picture.bgra.resize(std::size_t(picture.width) * std::size_t(picture.height) * 4);
    // Copied row by row so that the result is packed without depending on QImage's row stride: at
    // width 3, row 2 starts at byte 24.
    for (int row = 0; row < picture.height; ++row)
        std::memcpy(picture.bgra.data() + std::size_t(row) * std::size_t(picture.width) * 4,
                    image.constScanLine(row), std::size_t(picture.width) * 4);
    return picture;
}

} // namespace corvella::host
