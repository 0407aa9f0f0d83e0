#include "Host/Linux/X11/LinuxWindowPictures.h"

#include "Host/Linux/X11/LinuxFrameExtents.h"
#include "Host/Linux/X11/LinuxX11Connection.h"

#include <QImage>

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace corvella::host::LinuxWindowPictures {

namespace {

// The windows whose pictures are kept, with their keepers' count, on the connection that keeps
// them (a connection made again keeps none).
struct Kept {
    std::mutex mutex;
    std::map<std::uint32_t, int> windows;
    std::weak_ptr<LinuxX11Connection> connection;
};

Kept& kept() {
    static Kept* const instance = new Kept;
    return *instance;
}

bool isKept(const std::shared_ptr<LinuxX11Connection>& connection, std::uint32_t windowID) {
    Kept& all = kept();
    const std::lock_guard lock(all.mutex);
    return all.connection.lock() == connection && all.windows.contains(windowID);
}

bool hasComposite(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_composite_id);
    if (!extension || !extension->present)
        return false;
    // Naming a window's pixmap came with version 0.2.
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_composite_query_version_reply_t> version(
        xcb_composite_query_version_reply(connection, xcb_composite_query_version(connection, 0, 4), &error));
    std::free(error);
    return version && (version->major_version > 0 || version->minor_version >= 2);
}

// The window's pixels from the pixmap the server draws it into; null when it has none now (the
// window is unmapped, or went away).
XcbReply<xcb_get_image_reply_t> keptImage(xcb_connection_t* connection, std::uint32_t windowID,
                                          std::uint16_t width, std::uint16_t height) {
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_composite_name_window_pixmap(connection, windowID, pixmap);
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        connection, xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0, width, height, ~0u),
        &error));
    std::free(error);
    // A pixmap that could not be named is freed in vain, which the server answers with an error
    // that nobody waits for.
    xcb_free_pixmap(connection, pixmap);
    xcb_flush(connection);
    return image;
}

} // namespace

Subscription keep(std::uint32_t windowID) {
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return {};
    xcb_connection_t* connection = shared->get();
    if (!hasComposite(connection))
        return {};
    {
        Kept& all = kept();
        const std::lock_guard lock(all.mutex);
        if (all.connection.lock() != shared) {
            all.windows.clear();
            all.connection = shared;
        }
        if (const auto found = all.windows.find(windowID); found != all.windows.end()) {
            ++found->second;
        } else {
            const xcb_void_cookie_t redirected =
                xcb_composite_redirect_window_checked(connection, windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
            if (xcb_generic_error_t* error = xcb_request_check(connection, redirected)) {
                std::free(error); // no such window
                return {};
            }
            all.windows.emplace(windowID, 1);
        }
    }
    return Subscription([weak = std::weak_ptr<LinuxX11Connection>(shared), windowID] {
        const std::shared_ptr<LinuxX11Connection> still = weak.lock();
        Kept& all = kept();
        const std::lock_guard lock(all.mutex);
        if (!still || all.connection.lock() != still)
            return; // the connection that kept it has closed, and with it the redirection
        const auto found = all.windows.find(windowID);
        if (found == all.windows.end() || --found->second > 0)
            return;
        all.windows.erase(found);
        // A window that has gone meanwhile answers with an error nobody waits for.
        xcb_composite_unredirect_window(still->get(), windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(still->get());
    });
}

std::optional<WindowPicture> capture(std::uint32_t windowID, const ScreenCapture::PictureSize& pictureSize) {
    const std::shared_ptr<LinuxX11Connection> shared = LinuxX11Connection::current();
    if (!shared)
        return std::nullopt;
    xcb_connection_t* connection = shared->get();
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, windowID), &error));
    std::free(error);
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return std::nullopt;
    // Without the shadow a window that draws its own frame keeps around it.
    const WindowOwnPart part = windowOwnPart(*shared, windowID, geometry->width, geometry->height);
    const auto size = pictureSize(WindowSize{double(part.width), double(part.height)});
    if (!size || size->width < 1 || size->height < 1)
        return std::nullopt;
    // Only a true-colour window of 24 or 32 bits gives pixels in the layout read below.
    if (geometry->depth != 24 && geometry->depth != 32)
        return std::nullopt;
    XcbReply<xcb_get_image_reply_t> image;
    if (isKept(shared, windowID)) {
        image = keptImage(connection, windowID, geometry->width, geometry->height);
    } else {
        error = nullptr;
        image.reset(xcb_get_image_reply(connection,
                                        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, windowID, 0, 0,
                                                      geometry->width, geometry->height, ~0u),
                                        &error));
        std::free(error); // an unmapped window or one that went away meanwhile
    }
    if (!image)
        return std::nullopt;
    const int width = geometry->width;
    const int height = geometry->height;
    const int length = xcb_get_image_data_length(image.get());
    if (length < width * height * 4)
        return std::nullopt;
    const int bytesPerLine = length / height;
    // A 32-bit window that draws its own frame means its alpha: the corners outside its rounding
    // stay see-through rather than black. Any other window is opaque, as on screen, whatever the
    // server leaves in the fourth byte.
    const bool seeThroughCorners = geometry->depth == 32 && part.drawsOwnFrame;
    const QImage full(xcb_get_image_data(image.get()), width, height, bytesPerLine,
                      seeThroughCorners ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const QImage scaled =
        full.copy(part.x, part.y, part.width, part.height)
            .scaled(size->width, size->height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    WindowPicture picture{scaled.width(), scaled.height(), {}};
    picture.bgra.resize(std::size_t(scaled.width()) * std::size_t(scaled.height()) * 4);
    for (int row = 0; row < scaled.height(); ++row)
        std::memcpy(picture.bgra.data() + std::size_t(row) * std::size_t(scaled.width()) * 4,
                    scaled.constScanLine(row), std::size_t(scaled.width()) * 4);
    return picture;
}

} // namespace corvella::host::LinuxWindowPictures
