#pragma once

#include "CorvellaCore/Switcher/DisplaySpaces.h"
#include "Host/WindowServer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace corvella {

// Per display, the normal (not full-screen) desktop it showed most recently, so that the switcher's
// current-desktop scope still lists that desktop's windows while a full-screen application is in
// front there. Kept for the life of the process. Main thread only.
class DesktopHistory {
public:
    explicit DesktopHistory(host::WindowServer& windowServer) : windowServer_(windowServer) {}

    // Records the displays' desktops now. Once. (This desktop tells nobody when its desktop changes:
    // the switcher records them again at each opening.)
    void start();
    // Stores each display's current desktop when it is a normal one; a display whose current desktop
    // is a full-screen one keeps its earlier entry. Nothing for an absent list.
    void record(const std::optional<std::vector<DisplaySpaces>>& displays);

    const std::unordered_map<std::string, std::uint64_t>& lastDesktops() const { return lastDesktops_; }

private:
    host::WindowServer& windowServer_;
    bool started_ = false;
    std::unordered_map<std::string, std::uint64_t> lastDesktops_;
};

} // namespace corvella
