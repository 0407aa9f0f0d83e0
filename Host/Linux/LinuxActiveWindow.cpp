/*
 * Answers which X11 window has the focus and which process owns it, once or continuously. The
 * public calls first go through connect(), which opens one connection and caches the root window
 * and the atoms; each answer is then read as a window property in a round trip to the server.
 * watch() asks for property changes on the root window and has a socket notifier run readEvents(),
 * which refreshes the cached state and calls the handlers. Replies and events share that
 * connection, so a round trip can queue events the notifier will not signal; the code drains the
 * queue itself after such reads.
 */
#include "Host/Linux/LinuxActiveWindow.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvella::host {

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

// Made when not there yet: a window manager that starts later sets it on the same atom.
std::uint32_t atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    // XCB_ATOM_NONE marks a name that could not be looked up; the other methods test for it before
    // they use an atom.
    return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

} // namespace

LinuxActiveWindow::LinuxActiveWindow() = default;

LinuxActiveWindow::~LinuxActiveWindow() {
    // The notifier watches the connection's socket, so it has to go before the disconnect closes
    // that descriptor.
    notifier_.reset();
    if (connection_)
        xcb_disconnect(connection_);
}

// Opens the connection once and reuses it. A failed attempt sets unavailable_, which nothing
// resets, so later calls return false without trying the display again.
bool LinuxActiveWindow::connect() {
    if (connection_)
        return true;
    if (unavailable_)
        return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* display = std::getenv("DISPLAY");
    // Xwayland sets DISPLAY in a Wayland session too, so WAYLAND_DISPLAY decides first. A variable
    // that is set but empty counts as unset.
    if ((wayland && *wayland) || !display || !*display) {
        unavailable_ = true;
        return false;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, and that object still has to be released
    // with xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        unavailable_ = true;
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen named by the display string: ":0.1" gives screenNumber 1 and so one
    // step. With a single screen that step leaves rem at 0, which is refused below.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        unavailable_ = true;
        return false;
    }
    // Set only after every check has passed, so a non-null connection_ implies a valid root_. The
    // atoms may still be XCB_ATOM_NONE.
    connection_ = connection;
    root_ = screens.data->root;
    activeWindowAtom_ = atom(connection_, "_NET_ACTIVE_WINDOW");
    processAtom_ = atom(connection_, "_NET_WM_PID");
    clientListAtom_ = atom(connection_, "_NET_CLIENT_LIST");
    supportedAtom_ = atom(connection_, "_NET_SUPPORTED");
    return true;
}

// Reads the first 32-bit value of a property, whether a window or a number. The request's final 1
// limits the reply to one 4-byte unit, so a longer list yields only its first entry.
std::optional<std::uint32_t> LinuxActiveWindow::cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                                 std::uint32_t type) {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, window, property, type, 0, 1);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, &error));
    std::free(error); // a window that went away in the meantime: no answer
    // A missing property comes back as a reply with type none and format 0, not as an error, so
    // the type and format tests are what catch it.
    if (!reply || reply->type != type || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
    return value;
}

bool LinuxActiveWindow::readActiveWindowKept() {
    if (supportedAtom_ == XCB_ATOM_NONE || activeWindowAtom_ == XCB_ATOM_NONE)
        return false;
    // Window managers list a few hundred hints at most.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, root_, supportedAtom_, XCB_ATOM_ATOM, 0, 4096);
    xcb_generic_error_t* error = nullptr;
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, &error));
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and each atom takes four: a 1200-byte reply holds 300 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == activeWindowAtom_)
            return true;
    }
    return false;
}

// Takes two round trips: root window to focused window, then that window to its process
// identifier. This is the one place that drops a broken connection, so that connect() can open a
// new one on the next call.
std::optional<std::int64_t> LinuxActiveWindow::process() {
    if (!connect())
        return std::nullopt;
    if (xcb_connection_has_error(connection_)) {
        // The display went away; look for it again next time.
        if (notifier_)
            notifier_.release()->deleteLater(); // this may run while it tells of an event
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return std::nullopt;
    }
    if (activeWindowAtom_ == XCB_ATOM_NONE || processAtom_ == XCB_ATOM_NONE)
        return std::nullopt;
    const auto window = cardinalProperty(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto pid = cardinalProperty(*window, processAtom_, XCB_ATOM_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    return static_cast<std::int64_t>(*pid);
}

// A broken connection gives no answer here but stays in place; process() is what replaces it.
std::optional<std::uint32_t> LinuxActiveWindow::window() {
    if (!connect() || xcb_connection_has_error(connection_) || activeWindowAtom_ == XCB_ATOM_NONE)
        return std::nullopt;
    const auto window = cardinalProperty(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

bool LinuxActiveWindow::watch(std::function<void(std::optional<std::int64_t>)> changed,
                              std::function<void()> clientListChanged) {
    if (!connect() || activeWindowAtom_ == XCB_ATOM_NONE)
        return false;
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // Waits for the server's verdict, so a refused subscription is reported as false before any
    // state or handler is stored.
    xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
    if (error) {
        std::free(error);
        return false;
    }
    // Read after the events were asked for, so a change in between is not missed: it is among
    // the events handled below.
    watchedProcess_ = process();
    if (clientListAtom_ != XCB_ATOM_NONE) {
        const xcb_get_property_cookie_t list =
            xcb_get_property(connection_, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 0);
        // The zero length asks for no data: the reply's type alone tells whether the property
        // exists.
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, list, nullptr));
        clientListPresent_ = reply && reply->type != XCB_ATOM_NONE;
    }
    activeWindowKept_ = readActiveWindowKept();
    changed_ = std::move(changed);
    clientListChanged_ = std::move(clientListChanged);
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    // The round trips above may already have pulled events off the socket, and the notifier would
    // not fire for those. The handlers can therefore be called before watch() returns.
    readEvents();
    return true;
}

void LinuxActiveWindow::readEvents() {
    // Asking for the window's process reads replies, which may bring further events into the
    // connection's queue; they are all handled before returning to the event loop.
    for (;;) {
        // connection_ is null here when process() dropped it in the previous round. A closed
        // socket stays readable, so an enabled notifier would keep firing.
        if (!connection_ || xcb_connection_has_error(connection_)) {
            if (notifier_)
                notifier_->setEnabled(false); // the display went away: nothing more will come
            return;
        }
        bool activeWindowChanged = false;
        bool clientListChanged = false;
        bool supportedChanged = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            // The top bit only marks events sent by another client: 156 & 0x7f gives 28, the same
            // PropertyNotify.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* property = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (property->window == root_ && property->atom == activeWindowAtom_)
                    activeWindowChanged = true;
                if (property->window == root_ && property->atom == clientListAtom_ &&
                    clientListAtom_ != XCB_ATOM_NONE) {
                    clientListChanged = true;
                    // The other state is a deletion, which happens when the list's keeper
                    // withdraws it.
                    clientListPresent_ = property->state == XCB_PROPERTY_NEW_VALUE;
                }
                if (property->window == root_ && property->atom == supportedAtom_ &&
                    supportedAtom_ != XCB_ATOM_NONE)
                    supportedChanged = true;
            }
            std::free(event);
        }
        // Several changes drained in one round lead to a single call, made after the queue is
        // empty.
        if (clientListChanged && clientListChanged_)
            clientListChanged_();
        if (supportedChanged)
            activeWindowKept_ = readActiveWindowKept();
        if (!activeWindowChanged) {
            if (supportedChanged)
                continue; // the reply may have brought events of its own
            return;
        }
        // Reads the current state instead of trusting the event, so a burst of focus changes
        // reports the latest one. The loop then runs again for events this round trip queued.
        watchedProcess_ = process();
        if (changed_)
            changed_(watchedProcess_);
    }
}

} // namespace corvella::host
