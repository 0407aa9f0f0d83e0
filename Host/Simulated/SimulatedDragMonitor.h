#pragma once

#include "Host/DragMonitor.h"

#include <map>

namespace corvella::host {

// A scriptable desktop for the drop zone: tests set the screens, the pointer and the drag data,
// and send button events to whoever monitors them.
class SimulatedDragMonitor final : public DragMonitor {
public:
    bool isAvailable() const override { return available; }
    Subscription monitorLeftMouse(std::function<void(const GlobalMouseEvent&)> observer) override;
    std::int64_t dragChangeCount() const override { return changeCount; }
    std::vector<std::string> dragTypes() const override { return types; }
    DropZonePoint pointerLocation() const override { return pointer; }
    std::vector<DropZoneScreen> screens() const override { return screenList; }
    double desktopHeight() const override { return screenList.empty() ? 0 : screenList.front().frame.height; }

    // Sends one event to every monitor.
    void send(GlobalMouseEvent event);
    // A drag begins elsewhere offering these types.
    void beginDrag(std::vector<std::string> offeredTypes) {
        types = std::move(offeredTypes);
        ++changeCount;
    }
    // How many monitors are installed now, and how many were ever installed.
    std::size_t monitorCount() const { return observers_.size(); }
    std::size_t monitorsInstalled() const { return installed_; }

    bool available = true;
    std::int64_t changeCount = 0;
    std::vector<std::string> types;
    DropZonePoint pointer;
    std::vector<DropZoneScreen> screenList;

private:
    std::map<int, std::function<void(const GlobalMouseEvent&)>> observers_;
    int nextId_ = 0;
    std::size_t installed_ = 0;
};

} // namespace corvella::host
