/*
 * Copies a window's pixels from the X server and returns them scaled as tightly packed BGRA rows.
 * The window's geometry comes first, because `pictureSize` picks the target size from it and may
 * decline before any pixels are transferred. A window that vanishes between the requests yields no
 * picture.
 */
#include "Host/Linux/LinuxWindowPictures.h"

#include "Host/Linux/LinuxX11Connection.h"

#include <QImage>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvella::host::LinuxWindowPictures {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

} // namespace

std::optional<WindowPicture> capture(std::uint32_t windowID, const ScreenCapture::PictureSize& pictureSize) {
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return std::nullopt;
    xcb_connection_t* connection = shared->get();
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windowID), &error));
    std::free(error);
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    // The callback gets the window's size in X11 pixels; an empty answer or a side below 1 means
    // no picture.
    const auto size = pictureSize(WindowSize{double(geometry->width), double(geometry->height)});
    if (!size || size->width < 1 || size->height < 1)
        return std::nullopt;
    // Only a true-colour window of 24 or 32 bits gives pixels in the layout read below.
    if (geometry->depth != 24 && geometry->depth != 32)
        return std::nullopt;
    error = nullptr;
    const Reply<xcb_get_image_reply_t> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, windowID, 0, 0,
                                          geometry->width, geometry->height, ~0u),
                            &error));
    std::free(error); // an unmapped window or one that went away meanwhile
    if (!image)
        return std::nullopt;
    const int width = geometry->width;
    const int height = geometry->height;
    const int length = xcb_get_image_data_length(image.get());
    if (length < width * height * 4)
        return std::nullopt;
    // The stride comes from the reply: 20000 bytes for a 100 by 50 window give 400 per line.
    const int bytesPerLine = length / height;
    // This QImage borrows the reply's buffer without copying, so `image` must outlive it. RGB32
    // ignores the fourth byte, which a 24-bit window leaves undefined, and the conversion to
    // ARGB32 then makes each pixel opaque.
    const QImage full(xcb_get_image_data(image.get()), width, height, bytesPerLine, QImage::Format_RGB32);
    const QImage scaled =
        full.scaled(size->width, size->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    WindowPicture picture{scaled.width(), scaled.height(), {}};
    picture.bgra.resize(std::size_t(scaled.width()) * std::size_t(scaled.height()) * 4);
    // ARGB32 pixels are host-order words, which lie in memory as B, G, R, A on a little-endian
    // machine. Copying by row keeps the result packed whatever stride the image has.
    for (int row = 0; row < scaled.height(); ++row)
        std::memcpy(picture.bgra.data() + std::size_t(row) * std::size_t(scaled.width()) * 4,
                    scaled.constScanLine(row), std::size_t(scaled.width()) * 4);
    return picture;
}

} // namespace corvella::host::LinuxWindowPictures
