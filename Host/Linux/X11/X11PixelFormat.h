#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>

namespace corvella::host {

// How the screen's pixels are laid out in an image of the root window.
struct PixelFormat {
    int bytesPerPixel = 0;
    int scanlinePad = 32;
    bool mostSignificantFirst = false;
    // A direct-colour visual's pixels go through the colour map: the masks give the colour only
    // as nearly as its ramps are straight.
    bool directColor = false;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
};

// The form of `screen`'s pixels; none unless they hold their colour in the bits themselves.
inline std::optional<PixelFormat> pixelFormatOf(const xcb_setup_t* setup, const xcb_screen_t* screen) {
    PixelFormat format;
    format.mostSignificantFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    bool found = false;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == screen->root_depth) {
            format.bytesPerPixel = formats.data->bits_per_pixel / 8;
            format.scanlinePad = formats.data->scanline_pad;
            found = true;
        }
    if (!found || format.bytesPerPixel < 2 || format.bytesPerPixel > 4 || format.scanlinePad < 8)
        return std::nullopt;
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen->root_visual) {
                if (visuals.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR &&
                    visuals.data->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
                    return std::nullopt;
                format.directColor = visuals.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR;
                format.redMask = visuals.data->red_mask;
                format.greenMask = visuals.data->green_mask;
                format.blueMask = visuals.data->blue_mask;
                return format;
            }
    return std::nullopt;
}

// The pixel whose bytes start at `bytes`, in the server's byte order.
inline std::uint32_t readPixel(const std::uint8_t* bytes, const PixelFormat& format) {
    std::uint32_t pixel = 0;
    for (int index = 0; index < format.bytesPerPixel; ++index) {
        const int shift = format.mostSignificantFirst ? 8 * (format.bytesPerPixel - 1 - index) : 8 * index;
        pixel |= std::uint32_t(bytes[index]) << shift;
    }
    return pixel;
}

// The lowest bit of a channel's mask, which is not zero.
inline int lowestBitOf(std::uint32_t mask) {
    int shift = 0;
    while (((mask >> shift) & 1u) == 0)
        ++shift;
    return shift;
}

// A channel of a pixel, as a fraction of its full strength.
inline double component(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = lowestBitOf(mask);
    return double((pixel & mask) >> shift) / double(mask >> shift);
}

// A channel of a pixel, widened to 16 bits.
inline std::uint16_t component16(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0)
        return 0;
    const int shift = lowestBitOf(mask);
    return static_cast<std::uint16_t>(((pixel & mask) >> shift) * 65535u / (mask >> shift));
}

} // namespace corvella::host
