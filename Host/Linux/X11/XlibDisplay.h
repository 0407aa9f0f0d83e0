#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Xlib's own header is left to the sources: its macros clash with the toolkit's names.
struct _XDisplay;
class QSocketNotifier;

namespace corvella::host {

struct CloseXlibDisplay {
    void operator()(::_XDisplay* display) const;
};
// A connection of its own to an X display, closed with the handle.
using XlibDisplay = std::unique_ptr<::_XDisplay, CloseXlibDisplay>;

// A connection to the display `name`, else to the display this session names (DISPLAY); none when
// no display is named or it cannot be opened. Safe on any thread.
XlibDisplay openXlibDisplay(const std::optional<std::string>& name);

// A connection of a binding's own that grabs keys on the root window: held keys repeat presses
// without releases in between (so repeats can be told apart), and `read` is called on the main
// thread's loop whenever the server sent something. The connection closes with it, after the
// notifier has gone.
struct XlibKeyConnection {
    XlibKeyConnection(XlibDisplay opened, std::function<void()> read);
    ~XlibKeyConnection();
    XlibKeyConnection(const XlibKeyConnection&) = delete;
    XlibKeyConnection& operator=(const XlibKeyConnection&) = delete;

    const XlibDisplay opened;
    ::_XDisplay* const display;
    // The root window (an XID).
    const unsigned long root;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Catches the X errors of the requests made on `display` while it lives. Xlib reports an error
// after the request, through one handler for the whole process: the trap synchronises when it is
// set (so that errors of earlier requests are not its own), puts its handler in place, and when it
// ends synchronises again and puts the previous handler back. While it lives, no X error ends the
// program (a refused grab, a window that vanished): every one is dropped, and those that `counts`
// takes (every one when it is none) are caught. On the main thread only; traps may be nested, the
// innermost catching.
class X11ErrorTrap {
public:
    // Whether an error of this code (BadAccess, BadValue, ...) is one the caller looks for.
    using Counts = bool (*)(int errorCode);

    explicit X11ErrorTrap(::_XDisplay* display, Counts counts = nullptr);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Synchronises, then whether an error that counts came since the trap was set.
    bool caught();

private:
    static int handle(::_XDisplay* display, void* event);

    ::_XDisplay* display_;
    Counts counts_;
    bool caught_ = false;
    X11ErrorTrap* outer_;
    // The handler in place before this trap, and the request that follows the last
    // synchronisation (none made since: the trap ends without another round trip).
    void (*previous_)() = nullptr;
    unsigned long syncedBefore_ = 0;
};

} // namespace corvella::host
