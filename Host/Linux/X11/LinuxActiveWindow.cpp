/*
 * Tells which window has the focus and which process owns it, from the shell extension while it
 * runs and otherwise from properties of the X11 root window. process() and window() read the
 * present state on each call. watch() takes a first reading, then keeps the cached fields current
 * through Qt signals or through readEvents(). On the X11 path connect() must come first, as it
 * fills in the connection and the atoms, and process() may drop the connection again, so callers
 * check connection_ after it.
 */
#include "Host/Linux/X11/LinuxActiveWindow.h"

#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"

#include "Host/Linux/X11/LinuxX11ClientProcess.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvella::host {

LinuxActiveWindow::LinuxActiveWindow(GnomeShellWindows shell) : shell_(shell) {}

LinuxActiveWindow::~LinuxActiveWindow() = default;

bool LinuxActiveWindow::connect() {
    if (connection_)
        return true;
    if (unavailable_)
        return false;
    connection_ = LinuxX11Connection::current();
    if (!connection_) {
        // A failed lookup is remembered and not repeated. A connection that breaks later leaves
        // this flag unset, so process() and window() can look for the display once more.
        unavailable_ = true;
        return false;
    }
    root_ = connection_->root();
    // Made when not there yet: a window manager that starts later sets them on the same atoms.
    activeWindowAtom_ = connection_->atom("_NET_ACTIVE_WINDOW");
    processAtom_ = connection_->atom("_NET_WM_PID");
    clientListAtom_ = connection_->atom("_NET_CLIENT_LIST");
    supportedAtom_ = connection_->atom("_NET_SUPPORTED");
    return true;
}

// Reads the first 32-bit value of a property; connection_ must be set. A missing property answers
// with type None, and one of another type with its own type, so both fail the type check and give
// no value.
std::optional<std::uint32_t> LinuxActiveWindow::cardinalProperty(std::uint32_t window, std::uint32_t property,
                                                                 std::uint32_t type) {
    xcb_connection_t* connection = connection_->get();
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, 1);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &error));
    std::free(error); // a window that went away in the meantime: no answer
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
    xcb_connection_t* connection = connection_->get();
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, root_, supportedAtom_, XCB_ATOM_ATOM, 0, 4096);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, &error));
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and each atom takes four: a reply of 1200 bytes holds 300 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == activeWindowAtom_)
            return true;
    }
    return false;
}

namespace {

// The shell's focused window, where Corvella's extension runs.
std::optional<GnomeShellWindowTools::Window> shellFocusedWindow(GnomeShellWindowTools& shell) {
    const auto listed = shell.windows();
    if (!listed)
        return std::nullopt;
    for (const auto& window : listed->windows)
        if (window.focused)
            return window;
    return std::nullopt;
}

} // namespace

std::optional<std::int64_t> LinuxActiveWindow::process() {
    // While the shell is active its answer is final, even an empty one. Falling back to X11 would
    // mix two sources with different window ids.
    if (GnomeShellWindowTools* shell = shell_.active()) {
        const auto focused = shellFocusedWindow(*shell);
        if (!focused || focused->pid <= 0)
            return std::nullopt;
        return std::int64_t{focused->pid};
    }
    if (!connect())
        return std::nullopt;
    if (connection_->isBroken()) {
        // The display went away; look for it again next time. Nothing more comes of the watch
        // (this may run while it tells of an event).
        watching_.reset();
        connection_.reset();
        return std::nullopt;
    }
    if (activeWindowAtom_ == XCB_ATOM_NONE || processAtom_ == XCB_ATOM_NONE)
        return std::nullopt;
    // Two separate requests: the window can vanish between them, and then its process property
    // simply reads as absent.
    const auto window = cardinalProperty(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto pid = cardinalProperty(*window, processAtom_, XCB_ATOM_CARDINAL);
    if (pid && *pid != 0)
        return static_cast<std::int64_t>(*pid);
    // A window that names no process is its X client's.
    if (const std::int32_t client = x11ClientProcess(connection_->get(), *window); client > 0)
        return client;
    return std::nullopt;
}

std::optional<std::uint32_t> LinuxActiveWindow::window() {
    if (GnomeShellWindowTools* shell = shell_.active()) {
        const auto focused = shell->focusedWindow();
        // The shell's id is wider than the result. A larger one is refused because the cast would
        // turn 4294967297 into 1, another window's id.
        if (!focused || *focused == 0 || *focused > 0xFFFFFFFFu)
            return std::nullopt;
        return std::uint32_t(*focused);
    }
    // A broken connection only gives no answer here; letting it go is left to process().
    if (!connect() || connection_->isBroken() || activeWindowAtom_ == XCB_ATOM_NONE)
        return std::nullopt;
    const auto window = cardinalProperty(root_, activeWindowAtom_, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

bool LinuxActiveWindow::watch(std::function<void(std::optional<std::int64_t>)> changed,
                              std::function<void()> clientListChanged) {
    if (GnomeShellWindowTools* shell = shell_.active()) {
        // The shell tells each focus change and each change of its windows.
        changed_ = std::move(changed);
        clientListChanged_ = std::move(clientListChanged);
        watchedProcess_ = process();
        clientListPresent_ = true;
        activeWindowKept_ = true;
        // The id in the signal is not used: process() asks the shell again, and the cache is
        // updated before the callback runs.
        const QMetaObject::Connection focus =
            QObject::connect(shell, &GnomeShellWindowTools::focusChanged, [this](quint64) {
                watchedProcess_ = process();
                if (changed_)
                    changed_(watchedProcess_);
            });
        const QMetaObject::Connection windows =
            QObject::connect(shell, &GnomeShellWindowTools::windowsChanged, [this] {
                if (clientListChanged_)
                    clientListChanged_();
            });
        // The connections have no receiver object, so Qt does not end them when this object goes.
        // The lambdas hold this, which makes the subscription responsible for disconnecting them.
        watching_ = Subscription([focus, windows] {
            QObject::disconnect(focus);
            QObject::disconnect(windows);
        });
        return true;
    }
    if (!connect() || activeWindowAtom_ == XCB_ATOM_NONE)
        return false;
    // The events are taken from before they are asked for, so that a change between asking and
    // the reads below is not missed: it comes among the events.
    Subscription watching =
        connection_->watchEvents([this](const LinuxX11Connection::Events& events) { readEvents(events); });
    // The root's own properties, and its children (the top-level windows) mapping and going away,
    // which tell of windows where no window manager lists them.
    if (!watching.isActive() ||
        !connection_->selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY))
        return false;
    watchedProcess_ = process();
    // process() lets a broken connection go, so the pointer must be checked before the reads
    // below. Returning here also ends the local subscription.
    if (!connection_)
        return false;
    if (clientListAtom_ != XCB_ATOM_NONE) {
        xcb_connection_t* connection = connection_->get();
        // A length of zero fetches no data, only the property's type. An existing but empty list
        // therefore still counts as present.
        const xcb_get_property_cookie_t list =
            xcb_get_property(connection, 0, root_, clientListAtom_, XCB_ATOM_WINDOW, 0, 0);
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, list, &error));
        std::free(error);
        clientListPresent_ = reply && reply->type != XCB_ATOM_NONE;
    }
    activeWindowKept_ = readActiveWindowKept();
    // Stored after the last step that can fail, so an unsuccessful watch leaves the callbacks as
    // they were. The first focus is not reported through changed; it is read from
    // watchedProcess().
    changed_ = std::move(changed);
    clientListChanged_ = std::move(clientListChanged);
    watching_ = std::move(watching);
    return true;
}

// Gathers the whole batch into flags first and then reports, so three focus changes in one batch
// cause one changed_ call, with the process focused at that time.
void LinuxActiveWindow::readEvents(const LinuxX11Connection::Events& events) {
    if (!connection_)
        return;
    bool activeWindowChanged = false;
    bool clientListChanged = false;
    bool supportedChanged = false;
    bool topLevelChanged = false;
    for (const xcb_generic_event_t* event : events) {
        // The top bit marks an event sent by another client. Without the mask, such a
        // PropertyNotify would read as 156 instead of 28.
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            // Override-redirect windows, such as menus and tooltips, bypass the window manager and
            // are not counted. Unmap and destroy events carry no such flag, so there each child of
            // the root counts.
            topLevelChanged |= map->event == root_ && !map->override_redirect;
            continue;
        }
        if (type == XCB_UNMAP_NOTIFY) {
            topLevelChanged |= reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->event == root_;
            continue;
        }
        if (type == XCB_DESTROY_NOTIFY) {
            topLevelChanged |= reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->event == root_;
            continue;
        }
        if (type != XCB_PROPERTY_NOTIFY)
            continue;
        const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (property->window != root_)
            continue;
        if (property->atom == activeWindowAtom_)
            activeWindowChanged = true;
        if (property->atom == clientListAtom_ && clientListAtom_ != XCB_ATOM_NONE) {
            clientListChanged = true;
            // Deleting the list clears the flag but is still reported as a change. With several
            // events in a batch, the last one decides.
            clientListPresent_ = property->state == XCB_PROPERTY_NEW_VALUE;
        }
        if (property->atom == supportedAtom_ && supportedAtom_ != XCB_ATOM_NONE)
            supportedChanged = true;
    }
    // Where a window manager lists its windows, its list says which ones count; its own frames
    // coming and going say nothing more.
    if ((clientListChanged || (topLevelChanged && !clientListPresent_)) && clientListChanged_)
        clientListChanged_();
    // A rewritten hint list often gives the same answer, so only a real flip is passed on.
    if (supportedChanged && readActiveWindowKept() != activeWindowKept_) {
        activeWindowKept_ = !activeWindowKept_;
        if (keptChanged_)
            keptChanged_();
        // The callback may have called process(), which can let the connection go.
        if (!connection_)
            return;
    }
    if (!activeWindowChanged)
        return;
    watchedProcess_ = process();
    if (changed_)
        changed_(watchedProcess_);
}

} // namespace corvella::host
