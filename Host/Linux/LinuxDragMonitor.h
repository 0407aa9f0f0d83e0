#pragma once

#include "Host/DragMonitor.h"

namespace corvella::host {

// The pointer and the screens come from the toolkit. The global button events and the drag data
// are not reported by this binding: it answers absent, so only explicit requests show the shelf.
class LinuxDragMonitor final : public DragMonitor {
public:
    bool isAvailable() const override { return false; }
    Subscription monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) override;
    std::int64_t dragChangeCount() const override { return 0; }
    std::vector<std::string> dragTypes() const override { return {}; }
    DropZonePoint pointerLocation() const override;
    std::vector<DropZoneScreen> screens() const override;
    double desktopHeight() const override;
};

} // namespace corvella::host
