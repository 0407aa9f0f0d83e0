#pragma once

#include "Host/SystemTray.h"

#include <cstdint>
#include <map>
#include <optional>

namespace corvella::host {

// The system tray as the test sets it: no tray colours and no embedded windows by default.
class SimulatedSystemTray final : public SystemTray {
public:
    std::optional<TrayColors> colors() override { return trayColors; }
    std::optional<TraySlot> slotOf(std::uint64_t window) override {
        const auto found = places.find(window);
        if (found == places.end())
            return std::nullopt;
        return found->second;
    }

    std::optional<TrayColors> trayColors;
    // The slot each embedded window was given.
    std::map<std::uint64_t, TraySlot> places;
};

} // namespace corvella::host
