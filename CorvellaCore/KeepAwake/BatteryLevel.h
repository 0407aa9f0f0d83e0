#pragma once

namespace corvella {

// One reading of the internal battery. An absent reading (no internal battery, or none could be
// had) never counts as low.
struct BatteryLevel {
    // The charge in percent, 0 to 100, not rounded.
    double percent = 0;
    // True while the machine draws on the battery.
    bool onBattery = false;

    bool operator==(const BatteryLevel&) const = default;
};

} // namespace corvella
