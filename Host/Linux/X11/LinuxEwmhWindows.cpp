/*
 * Lists the desktop's windows with their owners and acts on them, by way of the GNOME Shell
 * extension while it is active and otherwise through window properties and messages to the X root
 * window. Each X path starts with connect(), which sets the connection and root that the property
 * readers use unchecked. On X, snapshot() builds each entry with readWindow(), which takes the
 * process and class from ownerOf(); owners() calls ownerOf() directly and so spares the geometry
 * and title requests. Window ids are the shell's numbers in the first case and X window ids in the
 * second, while close() and showOnAllDesktops() go through X alone.
 */
#include "Host/Linux/X11/LinuxEwmhWindows.h"

#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/LinuxFrameExtents.h"
#include "Host/Linux/X11/LinuxX11ClientProcess.h"
#include "Host/Linux/X11/LinuxX11Connection.h"
#include "Host/Linux/X11/LinuxX11Session.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace corvella::host {

namespace {

// More clients than this in the list is not a list a window manager made.
constexpr std::uint32_t maximumClients = 65536;

// The extension's windows as the window manager's lists would give them: front to back, desktops
// by number, minimised ones hidden, and the focused one active.
LinuxEwmhWindows::Snapshot snapshotOf(const GnomeShellWindowTools::Windows& listed) {
    LinuxEwmhWindows::Snapshot snapshot;
    // A negative workspace becomes desktop 0, and a count below 1 becomes 1, so the casts to
    // unsigned cannot wrap to huge numbers.
    snapshot.currentDesktop = std::uint32_t(std::max(0, listed.currentWorkspace));
    snapshot.desktopCount = std::uint32_t(std::max(1, listed.workspaceCount));
    std::vector<GnomeShellWindowTools::Window> windows = listed.windows;
    // Highest stacking value first: 0, 2, 1 becomes 2, 1, 0. Windows with equal values keep the
    // shell's order.
    std::ranges::stable_sort(windows, std::greater<>(), &GnomeShellWindowTools::Window::stacking);
    for (const GnomeShellWindowTools::Window& window : windows) {
        // The shell numbers its windows from 1 up; one beyond 32 bits cannot be named here.
        if (window.id == 0 || window.id > 0xFFFFFFFFu)
            continue;
        // The shell gives a single class, which serves as both instance and class name. A negative
        // workspace means the window is on all desktops.
        LinuxEwmhWindows::Window entry{
            .id = std::uint32_t(window.id),
            .pid = window.pid,
            .instanceName = window.wmClass,
            .className = window.wmClass,
            .title = window.title,
            .x = double(window.x),
            .y = double(window.y),
            .width = double(window.width),
            .height = double(window.height),
            .desktop = window.workspace < 0 ? LinuxEwmhWindows::allDesktops : std::uint32_t(window.workspace),
            .isHidden = window.minimized,
            .isAbove = window.above,
            .isDesktopElement = false,
            .desktopId = window.appId,
        };
        if (window.focused)
            snapshot.activeWindow = entry.id;
        snapshot.windows.push_back(std::move(entry));
    }
    return snapshot;
}

} // namespace

LinuxEwmhWindows::LinuxEwmhWindows(GnomeShellWindows shell) : shell_(shell) {}

LinuxEwmhWindows::~LinuxEwmhWindows() = default;

// Makes the X connection ready or returns false. A session that is not X11 is remembered and not
// tested again, while a display that could not be reached is tried anew at the next call.
bool LinuxEwmhWindows::connect() {
    if (shared_ && shared_->isBroken()) {
        // The display went away; look for it again.
        shared_.reset();
        // This pointer is borrowed from the shared connection, so it must not be used once that
        // has been let go.
        connection_ = nullptr;
    }
    if (shared_)
        return true;
    if (unavailable_)
        return false;
    if (!isX11Session()) {
        unavailable_ = true;
        return false;
    }
    shared_ = LinuxX11Connection::current();
    if (!shared_)
        return false;
    connection_ = shared_->get();
    root_ = shared_->root();
    return true;
}

std::uint32_t LinuxEwmhWindows::atom(const char* name) {
    return shared_->atom(name);
}

// Reads a property of 32-bit values, at most `maximum` of them, since the protocol counts the
// length in units of four bytes. A missing property, another type or a vanished window gives
// nullopt, but a property that exists with no values gives an empty vector, so callers that take
// the first value must test for both.
std::optional<std::vector<std::uint32_t>> LinuxEwmhWindows::cardinals(std::uint32_t window,
                                                                      std::uint32_t property,
                                                                      std::uint32_t type,
                                                                      std::uint32_t maximum) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, window, property, type, 0, maximum);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, &error));
    std::free(error); // a window that went away in the meantime: no answer
    if (!reply || reply->type != type || reply->format != 32)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    // The length is in bytes: 12 bytes make 3 values.
    std::vector<std::uint32_t> values(static_cast<std::size_t>(std::max(length, 0)) / 4);
    if (!values.empty())
        std::memcpy(values.data(), xcb_get_property_value(reply.get()), values.size() * 4);
    return values;
}

// Reads a property of bytes under the same rules as cardinals(): nullopt when it is missing or of
// another type, an empty string when it is present but empty.
std::optional<std::string> LinuxEwmhWindows::text(std::uint32_t window, std::uint32_t property,
                                                  std::uint32_t type) {
    // Titles longer than 4096 bytes are cut there.
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection_, 0, window, property, type, 0, 1024);
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection_, cookie, &error));
    std::free(error);
    if (!reply || reply->type != type || reply->format != 8)
        return std::nullopt;
    const int length = xcb_get_property_value_length(reply.get());
    const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
    // Built from the length because the value need not end in a NUL and may hold some inside, as
    // WM_CLASS does.
    return std::string(bytes, static_cast<std::size_t>(std::max(length, 0)));
}

// Gives nullopt when the window disappears before its geometry or position is read. Properties
// that are missing later on only leave their fields at the defaults.
std::optional<LinuxEwmhWindows::Window> LinuxEwmhWindows::readWindow(std::uint32_t id) {
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, id), &error));
    std::free(error);
    if (!geometry)
        return std::nullopt;
    error = nullptr;
    // The geometry's own x and y are relative to the parent, which may be a window manager's
    // frame, so the window's origin is translated to root coordinates instead.
    const XcbReply<xcb_translate_coordinates_reply_t> position(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, id, root_, 0, 0), &error));
    std::free(error);
    if (!position)
        return std::nullopt;

    // Where the window is, without the shadow a window that draws its own frame keeps around it
    // (its pictures leave it out too).
    const WindowOwnPart part = windowOwnPart(*shared_, id, geometry->width, geometry->height);
    Window window;
    window.id = id;
    // The part's offset is added to the root position: a window at 100 whose own part begins 26
    // pixels in is reported at 126.
    window.x = position->dst_x + part.x;
    window.y = position->dst_y + part.y;
    window.width = part.width;
    window.height = part.height;
    Owner owner = ownerOf(id);
    window.pid = owner.pid;
    window.instanceName = std::move(owner.instanceName);
    window.className = std::move(owner.className);
    window.isDesktopElement = owner.isDesktopElement;
    // The UTF-8 title wins over the older WM_NAME, which is read only when the first is missing or
    // of another type. An empty UTF-8 title counts as present and stays empty.
    if (auto title = text(id, atom("_NET_WM_NAME"), atom("UTF8_STRING")))
        window.title = std::move(*title);
    else if (auto plain = text(id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
        window.title = std::move(*plain);
    if (const auto desktop = cardinals(id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 1);
        desktop && !desktop->empty())
        window.desktop = desktop->front();
    if (const auto states = cardinals(id, atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 64)) {
        const std::uint32_t hidden = atom("_NET_WM_STATE_HIDDEN");
        const std::uint32_t above = atom("_NET_WM_STATE_ABOVE");
        window.isHidden = std::ranges::find(*states, hidden) != states->end();
        window.isAbove = std::ranges::find(*states, above) != states->end();
    }
    return window;
}

// Collects what tells which program a window belongs to. A field whose property cannot be read
// keeps its default, and a pid of 0 means that the process is unknown.
LinuxEwmhWindows::Owner LinuxEwmhWindows::ownerOf(std::uint32_t id) {
    Owner owner;
    // The cap keeps the signed value positive: 0xFFFFFFFF becomes 0x7FFFFFFF instead of -1.
    if (const auto pid = cardinals(id, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1); pid && !pid->empty())
        owner.pid = static_cast<std::int32_t>(std::min<std::uint32_t>(pid->front(), 0x7FFFFFFF));
    // The client did not state its process, so it is looked up from the connection and the window
    // id.
    if (owner.pid == 0)
        owner.pid = x11ClientProcess(connection_, id);
    if (const auto types = cardinals(id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 16)) {
        const std::uint32_t desktopType = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        const std::uint32_t dockType = atom("_NET_WM_WINDOW_TYPE_DOCK");
        // A window may list several types in order of preference; one desktop or dock type among
        // the first 16 is enough.
        owner.isDesktopElement = std::ranges::any_of(
            *types, [&](std::uint32_t type) { return type == desktopType || type == dockType; });
    }
    if (const auto names = text(id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        // Two strings, each ended by a NUL: the instance, then the class.
        const std::size_t end = names->find('\0');
        // For "term\0Terminal\0" the first NUL is at 4 and the second at 13, so the instance is
        // "term" and the class the 13 - 4 - 1 = 8 bytes from 5, "Terminal". Without a first NUL
        // the whole text is the instance and the class stays empty; without a second one the class
        // runs to the end.
        owner.instanceName = names->substr(0, end);
        if (end != std::string::npos) {
            const std::size_t classEnd = names->find('\0', end + 1);
            owner.className =
                names->substr(end + 1, classEnd == std::string::npos ? classEnd : classEnd - end - 1);
        }
    }
    return owner;
}

// Gives one entry for each window whose process is known, so a program with several windows
// appears several times. Nullopt means that no list could be read, which differs from an empty
// list.
std::optional<std::vector<LinuxEwmhWindows::Owner>> LinuxEwmhWindows::owners() {
    if (shell_.active()) {
        const auto listed = snapshot();
        if (!listed)
            return std::nullopt;
        std::vector<Owner> owners;
        // Only this path fills in the desktop id, which the shell supplies and ownerOf() does not.
        for (const Window& window : listed->windows)
            if (window.pid > 0)
                owners.push_back({window.pid, window.instanceName, window.className, false, window.desktopId});
        return owners;
    }
    if (!connect())
        return std::nullopt;
    const auto clients = cardinals(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, maximumClients);
    if (!clients)
        return std::nullopt;
    std::vector<Owner> owners;
    for (const std::uint32_t id : *clients)
        if (Owner owner = ownerOf(id); owner.pid > 0)
            owners.push_back(std::move(owner));
    return owners;
}

// On X, the window manager must publish the stacking list that snapshot() relies on. An empty list
// still counts as available, since only the presence of the property is tested.
bool LinuxEwmhWindows::isAvailable() {
    if (shell_.active())
        return true;
    return connect() && cardinals(root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, maximumClients);
}

// Lists the windows front to back. If the active shell fails to list them the result is nullopt,
// with no second try through X. On X each window is read by separate requests, so one that closes
// meanwhile is left out, and the active window may then name an id that is not in the list.
std::optional<LinuxEwmhWindows::Snapshot> LinuxEwmhWindows::snapshot() {
    if (GnomeShellWindowTools* shell = shell_.active()) {
        const auto listed = shell->windows();
        if (!listed)
            return std::nullopt;
        return snapshotOf(*listed);
    }
    if (!connect())
        return std::nullopt;
    auto clients = cardinals(root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, maximumClients);
    if (!clients)
        return std::nullopt;
    Snapshot snapshot;
    if (const auto current = cardinals(root_, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 1);
        current && !current->empty())
        snapshot.currentDesktop = current->front();
    // Held between 1 and 1024: a count of 0 becomes 1, and 5000 becomes 1024.
    if (const auto count = cardinals(root_, atom("_NET_NUMBER_OF_DESKTOPS"), XCB_ATOM_CARDINAL, 1);
        count && !count->empty())
        snapshot.desktopCount = std::clamp<std::uint32_t>(count->front(), 1, 1024);
    // XCB_WINDOW_NONE is the window manager's way of saying that no window is active, so the field
    // is left unset.
    if (const auto active = cardinals(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
        active && !active->empty() && active->front() != XCB_WINDOW_NONE)
        snapshot.activeWindow = active->front();
    // The stacking list runs bottom to top.
    for (auto id = clients->rbegin(); id != clients->rend(); ++id)
        if (auto window = readWindow(*id))
            snapshot.windows.push_back(std::move(*window));
    return snapshot;
}

// Under the shell the result is the shell's own answer. On X, true means only that the request was
// sent; the window manager decides whether to follow it.
bool LinuxEwmhWindows::activate(std::uint32_t window) {
    if (GnomeShellWindowTools* shell = shell_.active())
        return shell->activate(window).ok();
    if (!connect())
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2; // from a pager: the request stands for the user's own
    message.data.data32[1] = XCB_CURRENT_TIME;
    // The event goes to the root window with the substructure masks, which is how it reaches the
    // window manager; the window meant is named inside the message.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    return xcb_flush(connection_) > 0;
}

// Asks the window manager to close the window, so true does not mean that it is gone. The id must
// be an X window's, as there is no shell path here.
bool LinuxEwmhWindows::close(std::uint32_t window) {
    if (!connect())
        return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_CLOSE_WINDOW");
    // The time comes first and the source second, the reverse of the order in activate().
    message.data.data32[0] = XCB_CURRENT_TIME;
    message.data.data32[1] = 2; // from a pager: the request stands for the user's own
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    return xcb_flush(connection_) > 0;
}

// Takes one of two ways by whether the window is mapped. Before mapping, the properties are set
// directly and the window manager reads them when the window appears; afterwards the window
// manager keeps them itself, so it has to be asked by messages. A window that no longer exists
// gives false.
bool LinuxEwmhWindows::showOnAllDesktops(std::uint32_t window) {
    if (!connect())
        return false;
    xcb_generic_error_t* error = nullptr;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), &error));
    std::free(error);
    if (!attributes)
        return false;
    const std::uint32_t desktopProperty = atom("_NET_WM_DESKTOP");
    const std::uint32_t stateProperty = atom("_NET_WM_STATE");
    const std::uint32_t sticky = atom("_NET_WM_STATE_STICKY");
    if (attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
        const std::uint32_t everyDesktop = allDesktops;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, desktopProperty, XCB_ATOM_CARDINAL,
                            32, 1, &everyDesktop);
        // The states the window carries already (the toolkit's "above", say) stay.
        const auto states = cardinals(window, stateProperty, XCB_ATOM_ATOM, 64);
        // Appending keeps the states already there and creates the property if it is missing; the
        // test keeps the sticky state from being listed twice.
        if (!states || std::find(states->begin(), states->end(), sticky) == states->end())
            xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window, stateProperty, XCB_ATOM_ATOM, 32,
                                1, &sticky);
        // Handled before the toolkit's map request, which travels on a connection of its own.
        shared_->sync();
        return !shared_->isBroken();
    }
    // Fills the first three of the message's five data words; the other two stay zero from the
    // initialiser.
    const auto ask = [this, window](std::uint32_t type, std::array<std::uint32_t, 3> data) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(connection_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    };
    constexpr std::uint32_t fromApplication = 1;
    constexpr std::uint32_t addState = 1;
    ask(desktopProperty, {allDesktops, fromApplication, 0});
    // The values are the action, the state to change and a second state, where 0 means none.
    ask(stateProperty, {addState, sticky, 0});
    // One flush sends both requests, and true again says only that they went out.
    return xcb_flush(connection_) > 0;
}

} // namespace corvella::host
