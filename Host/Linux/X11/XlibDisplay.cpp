/*
 * Opens X connections that close with their handles, watches one for key input through a Qt socket
 * notifier, and records X errors while a trap lives. Traps form a stack through innermost and
 * outer_, so they must end in the reverse order of their making. Xlib passes its handler no
 * context, so handle finds the current trap through innermost.
 */
#include "Host/Linux/X11/XlibDisplay.h"

#include "Host/Linux/X11/LinuxX11Session.h"

#include <QSocketNotifier>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace corvella::host {

namespace {

// The trap whose handler is in place; traps are set and ended on the main thread.
X11ErrorTrap* innermost = nullptr;

} // namespace

void CloseXlibDisplay::operator()(Display* display) const {
    if (display)
        XCloseDisplay(display);
}

XlibDisplay openXlibDisplay(const std::optional<std::string>& name) {
    const std::optional<std::string> display = name ? name : x11DisplayName();
    return XlibDisplay(display ? XOpenDisplay(display->c_str()) : nullptr);
}

// The handle must not be null: the root window and the socket number are read from it at once.
XlibKeyConnection::XlibKeyConnection(XlibDisplay handle, std::function<void()> read)
    : opened(std::move(handle)), display(opened.get()), root(DefaultRootWindow(display)),
      notifier_(std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read)) {
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, std::move(read));
}

XlibKeyConnection::~XlibKeyConnection() {
    notifier_.reset();
}

X11ErrorTrap::X11ErrorTrap(Display* display, Counts counts)
    : display_(display), counts_(counts), outer_(innermost) {
    XSync(display_, False);
    innermost = this;
    const XErrorHandler previous =
        XSetErrorHandler([](Display* on, XErrorEvent* event) { return handle(on, event); });
    previous_ = reinterpret_cast<void (*)()>(previous);
}

X11ErrorTrap::~X11ErrorTrap() {
    // An unchanged number means no request followed caught(); a trap never asked still holds 0 and
    // synchronises.
    if (NextRequest(display_) != syncedBefore_)
        XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_));
    innermost = outer_;
}

bool X11ErrorTrap::caught() {
    XSync(display_, False);
    // Read after XSync, which itself uses up a request number.
    syncedBefore_ = NextRequest(display_);
    return caught_;
}

int X11ErrorTrap::handle(Display*, void* event) {
    X11ErrorTrap* trap = innermost;
    const int code = static_cast<const XErrorEvent*>(event)->error_code;
    if (trap && (!trap->counts_ || trap->counts_(code)))
        trap->caught_ = true;
    return 0;
}

} // namespace corvella::host
