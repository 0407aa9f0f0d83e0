/*
 * Remembers each display's last normal desktop: start() takes one first reading, and record()
 * merges every reading into the same map.
 */
#include "CorvellaApp/Windows/DesktopHistory.h"

#include "CorvellaApp/Platform/WindowManagerCalls.h"
#include "Host/Host.h"

namespace corvella {

void DesktopHistory::start() {
    if (started_)
        return;
    started_ = true;
    record(WindowManagerCalls::displaySpaces(windowServer_));
}

void DesktopHistory::record(const std::optional<std::vector<DisplaySpaces>>& displays) {
    if (!displays)
        return;
    for (const DisplaySpaces& display : *displays)
        for (const DisplaySpaces::Space& space : display.spaces)
            if (space.id == display.current) {
                // A display that goes from desktop 3 to full-screen space 7 keeps 3.
                if (!space.isFullScreen)
                    lastDesktops_[display.display] = display.current;
                break;
            }
}

} // namespace corvella
