/*
 * Lets the user pick the colour of a screen pixel with a crosshair and a magnifier. `show` starts
 * a thread on which a `Run` opens its own X connection, takes the keyboard and the pointer, and
 * handles events until a click, a cancel or an error ends it. The run is destroyed before the
 * completion is called on that same thread. `running_` admits one pick at a time, and the pipe
 * `wake_` is the stop signal: the destructor writes to it, the run polls it, and `show` empties it
 * before a new start.
 */
#include "Host/Linux/X11/LinuxX11ColorSampler.h"

#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Linux/X11/LinuxX11Session.h"
#include "Host/Linux/X11/X11PixelFormat.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace corvella::host {

namespace {

// The crosshair of the X server's cursor font.
constexpr std::uint16_t crosshairGlyph = 34;
// How far the magnifier stands from the pointer, so it never covers the pixel being picked.
constexpr int lensOffset = 24;
constexpr int lensBorder = 1;
// How long the grabs are tried for, while a menu that was just chosen lets go of the pointer.
constexpr int grabAttempts = 40;
// There is no wait before the first attempt, so 40 attempts mean up to 39 waits, 975 milliseconds
// in all, besides the time the server takes to answer.
constexpr int grabRetryMilliseconds = 25;

// Writes the pixel in the byte order of the server's images. With four bytes, 0x00112233 becomes
// 33 22 11 00 when the least significant byte comes first, and 00 11 22 33 otherwise.
void writePixel(std::uint8_t* bytes, std::uint32_t pixel, const PixelFormat& format) {
    for (int index = 0; index < format.bytesPerPixel; ++index) {
        const int shift = format.mostSignificantFirst ? 8 * (format.bytesPerPixel - 1 - index) : 8 * index;
        bytes[index] = std::uint8_t(pixel >> shift);
    }
}

// Bytes in one image row, rounded up to the server's row padding: 5 pixels of 3 bytes are 15,
// which a padding of 32 bits rounds up to (15 + 3) / 4 * 4 = 16.
int stride(int width, const PixelFormat& format) {
    const int pad = format.scanlinePad / 8;
    return (width * format.bytesPerPixel + pad - 1) / pad * pad;
}

// One run of the sampler on a connection of its own.
class Run {
public:
    // The descriptor is only borrowed: the sampler that made the pipe closes it.
    explicit Run(int wake) : wake_(wake) {}
    // Cleans up after whichever step `sample` got to, so that its early returns can simply leave.
    // The X ids are still zero if their step was not reached, and letting go of a grab that was
    // never obtained does nothing.
    ~Run() {
        if (!connection_)
            return;
        if (lens_)
            xcb_destroy_window(connection_, lens_);
        if (cursor_)
            xcb_free_cursor(connection_, cursor_);
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
        // A round trip: the server has let go of the pointer and the keyboard once it answers.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        xcb_disconnect(connection_);
    }
    // A copy would disconnect the same connection a second time.
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    ColorSample sample() {
        const std::optional<std::string> display = x11DisplayName();
        if (!display || !isX11Session())
            return Failed<ColorSampleFailure>{ColorSampleFailure::unavailable, "no X11 session"};
        int screenNumber = 0;
        connection_ = xcb_connect(display->c_str(), &screenNumber);
        // xcb_connect gives an object even when it fails, so the error has to be asked for. That
        // object must be disconnected too, which the destructor does.
        if (xcb_connection_has_error(connection_))
            return Failed<ColorSampleFailure>{ColorSampleFailure::unavailable,
                                              "the X display cannot be reached"};
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        auto screens = xcb_setup_roots_iterator(setup);
        // The setup lists the screens one after another, and the preferred one is reached only by
        // stepping to its number.
        for (int index = 0; index < screenNumber && screens.rem; ++index)
            xcb_screen_next(&screens);
        if (!screens.rem)
            return Failed<ColorSampleFailure>{ColorSampleFailure::unavailable,
                                              "the X display has no such screen"};
        screen_ = screens.data;
        const auto format = pixelFormatOf(setup, screen_);
        if (!format)
            return Failed<ColorSampleFailure>{ColorSampleFailure::unavailable,
                                              "the screen's pixels are not in a true-colour form"};
        format_ = *format;
        // Keys, cursor and lens are prepared before the grabs: the pointer grab needs the cursor,
        // and Escape has to be recognised from the first key event on.
        readEscapeKeys(setup);
        makeCursorAndLens();
        if (const auto failed = grab())
            return *failed;

        const XcbReply<xcb_query_pointer_reply_t> pointer(
            xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, screen_->root), nullptr));
        // The lens is placed before it is mapped, or it would first show in the top left corner
        // where it was created.
        if (pointer)
            follow(pointer->root_x, pointer->root_y);
        // Mapping comes before drawing, because an unmapped window does not keep what is drawn
        // into it.
        xcb_map_window(connection_, lens_);
        draw();
        return loop();
    }

private:
    void readEscapeKeys(const xcb_setup_t* setup) {
        // Keycodes lie between 8 and 255, so there are at most 248 and the count fits the single
        // byte of the request.
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, std::uint8_t(count)),
            nullptr));
        // Without a mapping no key cancels the pick, though the right button still does. The test
        // for zero also protects the division below.
        if (!mapping || mapping->keysyms_per_keycode == 0)
            return;
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
        // The table holds `keysyms_per_keycode` entries for each keycode in turn. With a lowest
        // keycode of 8 and 7 entries each, index 7 belongs to keycode 8 + 7 / 7 = 9.
        for (int index = 0; index < length; ++index)
            if (symbols[index] == XK_Escape)
                escapeKeys_.insert(xcb_keycode_t(setup->min_keycode + index / mapping->keysyms_per_keycode));
    }

    void makeCursorAndLens() {
        const xcb_font_t font = xcb_generate_id(connection_);
        xcb_open_font(connection_, font, 6, "cursor");
        cursor_ = xcb_generate_id(connection_);
        // In the cursor font each shape is followed by its mask, hence the glyph plus one. The
        // shape is black and its outline white, so that it shows on any background.
        xcb_create_glyph_cursor(connection_, cursor_, font, font, crosshairGlyph, crosshairGlyph + 1, 0, 0, 0,
                                0xFFFF, 0xFFFF, 0xFFFF);
        // The cursor stays valid after its font is closed.
        xcb_close_font(connection_, font);

        lens_ = xcb_generate_id(connection_);
        // The values must stand in the order of the mask's bits, from the lowest: background,
        // border, override-redirect. The last one keeps the window manager from framing or moving
        // the lens.
        const std::uint32_t values[] = {screen_->black_pixel, screen_->white_pixel, 1};
        // Depth and visual are those of the root window, so pixels read from the screen can be put
        // into the lens without conversion.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, lens_, screen_->root, 0, 0, lensSide, lensSide,
                          lensBorder, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        const char name[] = "Corvella color picker";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, lens_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof(name) - 1, name);
        graphics_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, graphics_, lens_, 0, nullptr);
    }

    // Takes the keyboard, then the pointer (so that whoever sees the pointer taken knows Escape
    // reaches the sampler); a failure to say so when it cannot.
    std::optional<ColorSample> grab() {
        // A grab once obtained is kept over the further attempts, and only the missing one is
        // asked for again. If the pointer stays out of reach, the destructor lets go of the
        // keyboard.
        bool pointer = false;
        bool keyboard = false;
        for (int attempt = 0; attempt < grabAttempts && !(pointer && keyboard); ++attempt) {
            // Only the stop signal ends this wait early; events from the server do not.
            if (attempt > 0 && waitForWake(grabRetryMilliseconds, false))
                return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, "the sampler was stopped"};
            if (!keyboard) {
                const XcbReply<xcb_grab_keyboard_reply_t> reply(
                    xcb_grab_keyboard_reply(connection_,
                                            xcb_grab_keyboard(connection_, 0, screen_->root, XCB_CURRENT_TIME,
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                            nullptr));
                keyboard = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
            }
            if (keyboard && !pointer) {
                const XcbReply<xcb_grab_pointer_reply_t> reply(xcb_grab_pointer_reply(
                    connection_,
                    xcb_grab_pointer(connection_, 0, screen_->root,
                                     XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_POINTER_MOTION,
                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, cursor_,
                                     XCB_CURRENT_TIME),
                    nullptr));
                pointer = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
            }
        }
        if (!keyboard)
            return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled,
                                              "another program holds the keyboard"};
        if (!pointer)
            return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled,
                                              "another program holds the pointer"};
        return std::nullopt;
    }

    // True when the run is to stop; waits up to `milliseconds` (forever when negative) for that,
    // and for the server too when `orServer`.
    bool waitForWake(int milliseconds, bool orServer) {
        // The stop byte is not read here, so it stays in the pipe and each later wait returns true
        // at once as well. Activity from the server alone gives false, which sends the loop back
        // to its event queue.
        pollfd descriptors[2] = {{wake_, POLLIN, 0}, {xcb_get_file_descriptor(connection_), POLLIN, 0}};
        const int ready = poll(descriptors, orServer ? 2 : 1, milliseconds);
        return ready > 0 && (descriptors[0].revents & POLLIN) != 0;
    }

    ColorSample loop() {
        for (;;) {
            // xcb only queues requests, so without this flush the moved or redrawn lens could stay
            // unsent while the loop sleeps.
            xcb_flush(connection_);
            bool received = false;
            bool moved = false;
            // All waiting events are taken before anything is drawn, so a burst of motion moves
            // the lens each time but redraws it once.
            while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
                received = true;
                const XcbReply<xcb_generic_event_t> event(raw);
                // The top bit only marks events sent by another client and is masked off to leave
                // the type.
                switch (event->response_type & 0x7F) {
                case XCB_MOTION_NOTIFY: {
                    const auto* motion = reinterpret_cast<const xcb_motion_notify_event_t*>(event.get());
                    follow(motion->root_x, motion->root_y);
                    moved = true;
                    break;
                }
                case XCB_BUTTON_PRESS: {
                    const auto* press = reinterpret_cast<const xcb_button_press_event_t*>(event.get());
                    // The user's own cancel carries no text, unlike the failures that have a cause
                    // to tell.
                    if (press->detail == XCB_BUTTON_INDEX_3)
                        return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, {}};
                    // The other buttons, among them the wheel, which X reports as buttons, do not
                    // end the pick.
                    if (press->detail != XCB_BUTTON_INDEX_1)
                        break;
                    // The position comes from the press itself and not from the last motion drawn.
                    // The colour is read from the screen anew, not from the magnifier's pixels.
                    const auto color = colorAt(press->root_x, press->root_y);
                    if (!color)
                        return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled,
                                                          "the pixel could not be read"};
                    return ColorSample(PickedSample{*color, (press->state & XCB_MOD_MASK_SHIFT) != 0});
                }
                case XCB_KEY_PRESS: {
                    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
                    if (escapeKeys_.contains(press->detail))
                        return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, {}};
                    break;
                }
                default:
                    break;
                }
            }
            // A null event means either an empty queue or a broken connection. Without this check,
            // a closed socket would keep the poll returning at once and the loop would spin.
            if (xcb_connection_has_error(connection_))
                return Failed<ColorSampleFailure>{ColorSampleFailure::unavailable,
                                                  "the X server closed the connection"};
            if (moved)
                draw();
            // Waiting for a reply may have queued events that the socket no longer shows.
            if (received)
                continue;
            if (waitForWake(-1, true))
                return Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, "the sampler was stopped"};
        }
    }

    // Puts the magnifier beside the pointer, on the side where it fits on the screen.
    void follow(int x, int y) {
        pointerX_ = x;
        pointerY_ = y;
        // The border lies outside the window's own size, on both sides.
        const int outer = lensSide + 2 * lensBorder;
        int left = x + lensOffset;
        // On a screen 1920 wide, an outer side of 100 and a pointer at 1800 would give 1824 + 100
        // = 1924, which is too far, so the lens goes to 1800 - 24 - 100 = 1676. The height is
        // handled the same way.
        if (left + outer > screen_->width_in_pixels)
            left = x - lensOffset - outer;
        int top = y + lensOffset;
        if (top + outer > screen_->height_in_pixels)
            top = y - lensOffset - outer;
        const std::uint32_t position[] = {std::uint32_t(std::int32_t(left)),
                                          std::uint32_t(std::int32_t(top))};
        xcb_configure_window(connection_, lens_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
    }

    // The pixels of the screen around the pointer, row by row; black beyond the screen's edges.
    std::vector<std::uint32_t> around() {
        constexpr int half = LinuxX11ColorSampler::magnifiedPixels / 2;
        constexpr int across = LinuxX11ColorSampler::magnifiedPixels;
        // Starting out black means that cells beyond the edges, and all cells when the read fails,
        // need no further care.
        std::vector<std::uint32_t> pixels(std::size_t(across * across), screen_->black_pixel);
        // The area is cut to the screen because the server refuses an image request that reaches
        // beyond the root window.
        const int left = std::max(0, pointerX_ - half);
        const int top = std::max(0, pointerY_ - half);
        const int right = std::min(int(screen_->width_in_pixels), pointerX_ + half + 1);
        const int bottom = std::min(int(screen_->height_in_pixels), pointerY_ + half + 1);
        if (left >= right || top >= bottom)
            return pixels;
        const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root, std::int16_t(left),
                          std::int16_t(top), std::uint16_t(right - left), std::uint16_t(bottom - top), ~0u),
            nullptr));
        if (!image)
            return pixels;
        const int width = right - left;
        const int height = bottom - top;
        const int length = xcb_get_image_data_length(image.get());
        // The row length is derived from the data the server sent, so it includes any padding at
        // the end of each row.
        const int line = length / height;
        if (line < width * format_.bytesPerPixel)
            return pixels;
        const std::uint8_t* data = xcb_get_image_data(image.get());
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) {
                // Moves from the clipped area back to the full square. With the pointer at x = 0,
                // `left` is 0 and the first column read lands in cell `half`, the middle one,
                // while the cells to its left stay black.
                const int cellRow = top + row - (pointerY_ - half);
                const int cellColumn = left + column - (pointerX_ - half);
                pixels[std::size_t(cellRow * across + cellColumn)] =
                    readPixel(data + row * line + column * format_.bytesPerPixel, format_);
            }
        return pixels;
    }

    // The magnifier: each pixel around the pointer as a square, the one under it outlined.
    void draw() {
        constexpr int across = LinuxX11ColorSampler::magnifiedPixels;
        constexpr int zoom = LinuxX11ColorSampler::magnification;
        const std::vector<std::uint32_t> pixels = around();
        // The rows must have the padded length the server expects for this depth, which can be
        // more than the pixels alone take up.
        const int line = stride(lensSide, format_);
        std::vector<std::uint8_t> data(std::size_t(line * lensSide), 0);
        const int middle = across / 2;
        for (int y = 0; y < lensSide; ++y)
            for (int x = 0; x < lensSide; ++x) {
                // Whole-number division gives all `zoom` by `zoom` lens pixels of one square the
                // same screen pixel.
                const int cellX = x / zoom;
                const int cellY = y / zoom;
                std::uint32_t pixel = pixels[std::size_t(cellY * across + cellX)];
                if (cellX == middle && cellY == middle) {
                    const int inX = x % zoom;
                    const int inY = y % zoom;
                    // The outline alternates between white and black, so it can be told from any
                    // colour beneath it. Only the rim is replaced, and the inside of the square
                    // still shows the picked pixel.
                    if (inX == 0 || inY == 0 || inX == zoom - 1 || inY == zoom - 1)
                        pixel = ((inX + inY) % 2 == 0) ? screen_->white_pixel : screen_->black_pixel;
                }
                writePixel(data.data() + y * line + x * format_.bytesPerPixel, pixel, format_);
            }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, lens_, graphics_, lensSide, lensSide, 0, 0, 0,
                      screen_->root_depth, std::uint32_t(data.size()), data.data());
    }

    // Reads one pixel straight from the screen. A position outside the screen gives nothing, as
    // does a failed request or an answer too short to hold a pixel.
    std::optional<SampledColor> colorAt(int x, int y) {
        if (x < 0 || y < 0 || x >= screen_->width_in_pixels || y >= screen_->height_in_pixels)
            return std::nullopt;
        const XcbReply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                                              std::int16_t(x), std::int16_t(y), 1, 1, ~0u),
                                nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < format_.bytesPerPixel)
            return std::nullopt;
        const std::uint32_t pixel = readPixel(xcb_get_image_data(image.get()), format_);
        return SampledColor{component(pixel, format_.redMask), component(pixel, format_.greenMask),
                            component(pixel, format_.blueMask)};
    }

    static constexpr int lensSide =
        LinuxX11ColorSampler::magnifiedPixels * LinuxX11ColorSampler::magnification;

    const int wake_;
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    PixelFormat format_;
    // A set, since the keyboard mapping may have Escape on more than one keycode.
    std::set<xcb_keycode_t> escapeKeys_;
    xcb_cursor_t cursor_ = XCB_NONE;
    xcb_window_t lens_ = XCB_NONE;
    xcb_gcontext_t graphics_ = XCB_NONE;
    // The last position given to `follow`, and the centre of the area that `around` reads.
    int pointerX_ = 0;
    int pointerY_ = 0;
};

// Relies on the pipe being non-blocking: once it is empty, read fails and the loop ends. On a
// blocking pipe it would wait forever.
void drain(int descriptor) {
    char buffer[64];
    while (read(descriptor, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

LinuxX11ColorSampler::LinuxX11ColorSampler() {
    // Without the pipe a run could not be stopped, so both ends are marked as missing and `show`
    // reports the sampler as unavailable.
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
}

// The order matters: the byte wakes a run that may be waiting for the user without limit, the join
// waits until its thread has ended, and only then are the descriptors closed that the thread was
// polling.
LinuxX11ColorSampler::~LinuxX11ColorSampler() {
    if (wake_[1] >= 0) {
        const char stop = 1;
        (void)!write(wake_[1], &stop, 1);
    }
    // A pick that ended long ago also leaves a joinable thread, and destroying that without a join
    // would end the program.
    if (thread_.joinable())
        thread_.join();
    for (const int descriptor : wake_)
        if (descriptor >= 0)
            close(descriptor);
}

void LinuxX11ColorSampler::show(Completion completion) {
    const std::lock_guard lock(mutex_);
    if (running_) {
        completion(Failed<ColorSampleFailure>{ColorSampleFailure::cancelled, "a pick is under way"});
        return;
    }
    // The thread of the last pick has ended or is about to, but it must be joined before `thread_`
    // is assigned again, since assigning over a joinable thread ends the program.
    if (thread_.joinable())
        thread_.join();
    if (wake_[0] < 0) {
        completion(
            Failed<ColorSampleFailure>{ColorSampleFailure::unavailable, "the sampler could not be set up"});
        return;
    }
    if (!isReachableX11Session()) {
        completion(Failed<ColorSampleFailure>{ColorSampleFailure::unavailable, "no X11 session"});
        return;
    }
    // A byte left in the pipe would stop the new run at its first wait.
    drain(wake_[0]);
    // Set before the thread starts, so that a run that ends at once cannot have its reset
    // overwritten.
    running_ = true;
    thread_ = std::thread([this, completion = std::move(completion)] {
        std::optional<ColorSample> sample;
        {
            Run run(wake_[0]);
            sample = run.sample();
        } // the grabs are let go before anyone hears of the answer
        running_ = false;
        completion(*sample);
    });
}

} // namespace corvella::host
