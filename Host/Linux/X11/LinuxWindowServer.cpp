/*
 * Answers questions about windows and desktops from snapshots of the window manager's state, and
 * passes requests to change a window on to it. Each query takes a snapshot of its own from
 * `windows_` and reads the whole answer from that one, so a single answer agrees with itself while
 * two calls in a row may differ. Desktop ids start at one, which leaves zero free to mean that
 * there is no answer. Keeping windows above others and hearing of window changes go through
 * `shell_` instead, and depend on whether it has an active shell at the moment of the call.
 */
#include "Host/Linux/X11/LinuxWindowServer.h"

#include "CorvellaCore/Domain/WindowProperties.h"
#include "Host/Linux/Shell/GnomeShellWindowTools.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace corvella::host {

namespace {

// What the process manager answers for a process it does not know.
constexpr std::int32_t processNotFound = -600;

} // namespace

// With four desktops and `currentDesktop` 2, a window without a desktop gives {3}, one on desktop
// 0 gives {1}, and one on all desktops gives {1, 2, 3, 4}. The number is widened to 64 bits before
// one is added, so the largest 32-bit number does not wrap to zero.
std::vector<std::uint64_t> LinuxWindowServer::spacesOf(const LinuxEwmhWindows::Window& window,
                                                       const LinuxEwmhWindows::Snapshot& snapshot) {
    if (!window.desktop)
        return {std::uint64_t{snapshot.currentDesktop} + 1};
    // This test has to come before the plain case below, which would otherwise turn the marker for
    // all desktops into the id of a desktop that does not exist.
    if (*window.desktop == LinuxEwmhWindows::allDesktops) {
        std::vector<std::uint64_t> all;
        for (std::uint32_t desktop = 0; desktop < snapshot.desktopCount; ++desktop)
            all.push_back(std::uint64_t{desktop} + 1);
        return all;
    }
    return {std::uint64_t{*window.desktop} + 1};
}

std::optional<PropertyValue> LinuxWindowServer::windowList(std::uint32_t options,
                                                           std::uint32_t relativeToWindow) {
    const auto snapshot = windows_.snapshot();
    if (!snapshot)
        return std::nullopt;
    const auto& all = snapshot->windows;
    // The place of this window in the list decides what counts as above and below it. When it is
    // not in the list, `relative` is the end and the two filters below let every on-screen window
    // through.
    const auto relative = std::ranges::find_if(
        all, [&](const LinuxEwmhWindows::Window& w) { return w.id == relativeToWindow; });
    PropertyValue::Array list;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const LinuxEwmhWindows::Window& window = *it;
        const bool onCurrentDesktop = !window.desktop || *window.desktop == LinuxEwmhWindows::allDesktops ||
                                      *window.desktop == snapshot->currentDesktop;
        // A window on another desktop counts as off screen even when it is not hidden.
        const bool onScreen = onCurrentDesktop && !window.isHidden;
        if ((options & optionIncludingWindow) && window.id != relativeToWindow)
            continue;
        // Above and below imply on screen: a hidden window is dropped for any of the three
        // options.
        if (options & (optionOnScreenOnly | optionOnScreenAboveWindow | optionOnScreenBelowWindow)) {
            if (!onScreen)
                continue;
            // Windows earlier in the snapshot are the ones above. For the list A, B, C and the
            // window B, the option for above leaves A and the option for below leaves C; B itself
            // is in neither.
            if ((options & optionOnScreenAboveWindow) && relative != all.end() && it >= relative)
                continue;
            if ((options & optionOnScreenBelowWindow) && relative != all.end() && it <= relative)
                continue;
        }
        if ((options & excludeDesktopElements) && window.isDesktopElement)
            continue;
        // A desktop element keeps its own layer even if it is also marked as kept above.
        const std::int64_t layer = window.isDesktopElement ? desktopElementLayer
                                   : window.isAbove        ? aboveLayer
                                                           : 0;
        PropertyValue::Dictionary description{
            {WindowProperty::number, PropertyValue(std::int64_t{window.id})},
            {WindowProperty::ownerPid, PropertyValue(std::int64_t{window.pid})},
            {WindowProperty::layer, PropertyValue(layer)},
            {WindowProperty::isOnScreen, PropertyValue(onScreen)},
            {WindowProperty::alpha, PropertyValue(1.0)},
            {WindowProperty::bounds, PropertyValue(PropertyValue::Dictionary{
                                         {WindowProperty::boundsX, PropertyValue(window.x)},
                                         {WindowProperty::boundsY, PropertyValue(window.y)},
                                         {WindowProperty::boundsWidth, PropertyValue(window.width)},
                                         {WindowProperty::boundsHeight, PropertyValue(window.height)}})},
        };
        // An untitled window has no name entry at all, rather than an empty one.
        if (!window.title.empty())
            description[WindowProperty::name] = PropertyValue(window.title);
        list.emplace_back(std::move(description));
    }
    return PropertyValue(std::move(list));
}

// Every supported function depends on the same condition, asked anew on each call, so the answer
// can change while the program runs.
bool LinuxWindowServer::has(Function function) const {
    switch (function) {
    case Function::mainConnection:
    case Function::copySpacesForWindows:
    case Function::getActiveSpace:
    case Function::copyManagedDisplaySpaces:
    case Function::getProcessForPID:
    case Function::setFrontProcessWithOptions:
    case Function::postEventRecord:
        return windows_.isAvailable();
    default:
        return false;
    }
}

// The id goes into the second half of the serial number: 4242 becomes {0, 4242}. Whether such a
// process runs is not checked, and on failure `serialNumber` is left as it was.
std::int32_t LinuxWindowServer::processForPid(std::int32_t pid, ProcessSerialNumber& serialNumber) {
    if (pid <= 0 || !windows_.isAvailable())
        return processNotFound;
    serialNumber = {0, static_cast<std::uint32_t>(pid)};
    return 0;
}

std::int32_t LinuxWindowServer::setFrontProcessWithOptions(const ProcessSerialNumber&,
                                                           std::uint32_t windowNumber, std::uint32_t) {
    // Window number 0 fails before any request is made.
    return windowNumber != 0 && windows_.activate(windowNumber) ? 0 : -1;
}

std::int32_t LinuxWindowServer::postEventRecord(const ProcessSerialNumber&,
                                                const std::array<std::uint8_t, 248>&) {
    return windows_.isAvailable() ? 0 : -1;
}

Done<std::error_code> LinuxWindowServer::showOnAllDesktops(std::uint64_t window) {
    // X window ids have 32 bits. The range is checked before the cast, since 0x100000005 would
    // otherwise be cut down to 5 and change another window.
    if (window != 0 && window <= 0xFFFFFFFFu &&
        windows_.showOnAllDesktops(static_cast<std::uint32_t>(window)))
        return done;
    // Either no X display answers or it knows no such window: nothing tells the two apart here.
    return Failed<std::error_code>{std::make_error_code(std::errc::no_such_device_or_address),
                                   "window " + std::to_string(window) + " could not be put on every desktop"};
}

bool LinuxWindowServer::composesSeeThroughWindows() const {
    // The toolkit's own display (also Xwayland, under Wayland): a compositing manager owns the
    // selection _NET_WM_CM_S<screen> of the screen the windows are on.
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without a Qt application, or on a Qt platform other than X11, there is no native interface
    // and the answer is false.
    xcb_connection_t* connection = application ? application->connection() : nullptr;
    if (!connection)
        return false;
    static constexpr char name[] = "_NET_WM_CM_S0";
    // The 1 asks only for an atom that already exists. A name nobody has registered cannot have an
    // owner, so the answer is then no without leaving a new atom in the server.
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    const xcb_atom_t selection = atom ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    // The replies are allocated by xcb and released with free, which accepts null; the value
    // needed is copied out first.
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

bool LinuxWindowServer::keepsWindowsAbove() const {
    return shell_.active() != nullptr;
}

Done<std::error_code> LinuxWindowServer::keepAbove(std::uint32_t windowNumber, bool above) {
    GnomeShellWindowTools* shell = shell_.active();
    // Without an active shell the base class decides the outcome.
    if (!shell)
        return WindowServer::keepAbove(windowNumber, above);
    auto kept = above ? shell->makeAbove(windowNumber) : shell->unmakeAbove(windowNumber);
    // Only a window the shell does not know gets the error for a missing window; every other
    // failure counts as an input/output error. The shell's own text is passed on in both cases.
    if (!kept)
        return Failed<std::error_code>{
            std::make_error_code(kept.kind() == GnomeShellWindowTools::Failure::noWindow
                                     ? std::errc::no_such_device_or_address
                                     : std::errc::io_error),
            kept.text()};
    return done;
}

Subscription LinuxWindowServer::observeWindowsChanged(std::function<void()> changed) {
    GnomeShellWindowTools* shell = shell_.active();
    if (!shell)
        return {};
    // The shell is also the context object, so Qt drops the connection by itself when the shell
    // object is destroyed.
    const QMetaObject::Connection connection =
        QObject::connect(shell, &GnomeShellWindowTools::windowsChanged, shell, std::move(changed));
    return Subscription([connection] { QObject::disconnect(connection); });
}

// A fixed token: the functions here that take a connection ignore it.
std::int32_t LinuxWindowServer::mainConnection() {
    return 1;
}

// Gives the union of the desktops of all the windows, each id once, in the order first met:
// windows on desktops 0, 1 and 0 give [1, 2]. Entries that are no integer or name no listed window
// are skipped, so the result may be an empty array; it is absent only without a snapshot or when
// `windowNumbers` is no array.
std::optional<PropertyValue> LinuxWindowServer::copySpacesForWindows(std::int32_t, std::int32_t,
                                                                     const PropertyValue& windowNumbers) {
    const auto snapshot = windows_.snapshot();
    const auto* numbers = windowNumbers.array();
    if (!snapshot || !numbers)
        return std::nullopt;
    PropertyValue::Array spaces;
    for (const PropertyValue& number : *numbers) {
        const auto id = number.integerValue();
        if (!id)
            continue;
        // Compared in 64 bits, so a negative or oversized number matches no window instead of
        // being cut to fit.
        const auto window = std::ranges::find_if(
            snapshot->windows, [&](const LinuxEwmhWindows::Window& w) { return std::int64_t{w.id} == *id; });
        if (window == snapshot->windows.end())
            continue;
        for (std::uint64_t space : spacesOf(*window, *snapshot))
            if (std::ranges::none_of(spaces,
                                     [&](const PropertyValue& s) { return s.unsignedValue() == space; }))
                spaces.emplace_back(space);
    }
    return PropertyValue(std::move(spaces));
}

// Zero means that no snapshot could be had.
std::uint64_t LinuxWindowServer::activeSpace(std::int32_t) {
    const auto snapshot = windows_.snapshot();
    return snapshot ? std::uint64_t{snapshot->currentDesktop} + 1 : 0;
}

// With three desktops and `currentDesktop` 1, the single display lists the spaces 1, 2 and 3 and
// names 2 as the current one.
std::optional<PropertyValue> LinuxWindowServer::copyManagedDisplaySpaces(std::int32_t) {
    const auto snapshot = windows_.snapshot();
    if (!snapshot)
        return std::nullopt;
    PropertyValue::Array spaces;
    for (std::uint32_t desktop = 0; desktop < snapshot->desktopCount; ++desktop)
        spaces.emplace_back(PropertyValue::Dictionary{{"id64", PropertyValue(std::uint64_t{desktop} + 1)},
                                                      {"type", PropertyValue(0)}});
    return PropertyValue(PropertyValue::Array{PropertyValue::Dictionary{
        {"Display Identifier", PropertyValue(displayIdentifier)},
        {"Current Space", PropertyValue(PropertyValue::Dictionary{
                              {"id64", PropertyValue(std::uint64_t{snapshot->currentDesktop} + 1)}})},
        {"Spaces", PropertyValue(std::move(spaces))},
    }});
}

} // namespace corvella::host
