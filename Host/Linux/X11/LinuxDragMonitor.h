#pragma once

#include "Host/DragMonitor.h"
#include "Host/Linux/OpenedAhead.h"
#include "Host/Linux/Shell/GnomeShellDrags.h"
#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/Linux/X11/XlibDisplay.h"

#include <memory>
#include <optional>
#include <string>

namespace corvella::host {

// The drag watch on an X11 desktop, through a connection of its own to the X server, not the
// program's shared one (`LinuxX11Connection`): its events come through the XInput2 and XFixes
// libraries of Xlib, which read them from Xlib's own event queue, while the shared connection's
// events are read by xcb; and the raw pointer events, many a second, are asked for only while
// someone watches and then reach no other binding:
// - the left button's presses, drags and releases everywhere come from the XInput2 extension's raw
//   events, which the server sends whoever asks, whatever window has the pointer or a grab;
// - a drag begins when a program takes the selection through which drag-and-drop data travels
//   ("XdndSelection"); the XFixes extension tells each change of its owner. The data's types are
//   learnt as drop targets learn them: from the owner window's XdndTypeList property (set by a
//   source that offers more than three), else from the owner's answer to a request for the
//   selection's TARGETS (GTK answers it), else, where the owner refuses that (Qt does), from the
//   XdndEnter message that names up to three types inline: a small input-only drop target of ours
//   that takes nothing is shown under the pointer until the source has entered it, and is hidden
//   again at once, so the drag goes on to the window beneath at the next move.
// The pointer and the screens come from the toolkit when it shows on that same X display, else
// from the X server (the whole root window as one screen).
// Where Corvella's GNOME Shell extension runs (GNOME under Wayland, see GnomeShellWindows), the
// drags come from the shell instead, native Wayland ones included (GnomeShellDrags). Otherwise,
// outside an X11 session (`isX11Session`: Wayland included), without a reachable X display, or
// without either extension it answers absent: no events, no drags, and only explicit requests show
// the shelf.
// The connection is opened on first use, or ahead of it on another thread through `openAhead`.
// Main thread only otherwise.
class LinuxDragMonitor final : public DragMonitor {
public:
    // `displayName`: the X11 display to use; absent for the one of this session, and then only in an
    // X11 session. `shell`: Corvella's GNOME Shell extension, whose drags stand for this session's.
    explicit LinuxDragMonitor(std::optional<std::string> displayName = std::nullopt,
                              GnomeShellWindows shell = {});
    ~LinuxDragMonitor() override;
    LinuxDragMonitor(const LinuxDragMonitor&) = delete;
    LinuxDragMonitor& operator=(const LinuxDragMonitor&) = delete;

    bool isAvailable() const override;
    Subscription monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) override;
    std::int64_t dragChangeCount() const override;
    std::vector<std::string> dragTypes() const override;
    DropZonePoint pointerLocation() const override;
    std::vector<DropZoneScreen> screens() const override;
    double desktopHeight() const override;

    // The work that opens the connection ahead of the first use, to run once on any thread; the
    // first use waits for it.
    std::function<void()> openAhead();

private:
    struct Connection;
    Connection* connection() const;
    // The shell's drags while the extension runs (for this session's display only); null otherwise.
    GnomeShellDrags* shellDrags() const;

    std::optional<std::string> displayName_;
    GnomeShellWindows shell_;
    mutable std::unique_ptr<Connection> connection_;
    mutable bool triedToOpen_ = false;
    mutable OpenedAhead<XlibDisplay> openedAhead_;
    mutable std::unique_ptr<GnomeShellDrags> shellDrags_;
};

} // namespace corvella::host
