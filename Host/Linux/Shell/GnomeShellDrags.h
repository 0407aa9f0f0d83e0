#pragma once

#include "CorvellaCore/DropZone/DropZoneGeometry.h"
#include "Host/DragMonitor.h"

#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

class GnomeShellWindowTools;

// The drags of a GNOME Wayland session as Corvella's shell extension tells them, in the terms of
// the drag watch: the extension sees a drag begin when the drag-and-drop selection gets an owner
// (with the types it offers), tells the pointer while it lasts, and its end. A drag's start stands
// for the button's press (before the data changes, as on X11 the press comes before the drag takes
// the selection), each pointer report for a drag of the button, the end for its release. The
// pointer is in the shell's coordinates (y down), the toolkit's under Xwayland at scale 1. Main
// thread only.
class GnomeShellDrags {
public:
    explicit GnomeShellDrags(GnomeShellWindowTools& tools);
    ~GnomeShellDrags();
    GnomeShellDrags(const GnomeShellDrags&) = delete;
    GnomeShellDrags& operator=(const GnomeShellDrags&) = delete;

    Subscription monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer);
    std::int64_t dragChangeCount() const { return changeCount_; }
    std::vector<std::string> dragTypes() const { return types_; }
    // The pointer the extension told last during a drag; absent outside one.
    std::optional<std::pair<int, int>> dragPointer() const { return pointer_; }

private:
    void deliver(GlobalMouseEvent::Type type);

    std::vector<QMetaObject::Connection> connections_;
    std::map<int, std::function<void(const GlobalMouseEvent&)>> observers_;
    int nextObserver_ = 0;
    std::int64_t changeCount_ = 0;
    std::vector<std::string> types_;
    std::optional<std::pair<int, int>> pointer_;
};

} // namespace corvella::host
