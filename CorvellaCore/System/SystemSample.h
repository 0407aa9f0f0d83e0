#pragma once

#include "CorvellaCore/Domain/Date.h"

#include <optional>

namespace corvella {

// One point of the per-minute history: the means of the readings taken in one wall-clock minute.
struct SystemSample {
    // Start of the minute, a whole multiple of 60 s since 1970.
    Date time;
    double cpuPercent = 0;
    double memoryPercent = 0;
    // Mean of the readings that had a processor temperature; absent when none had one.
    std::optional<double> temperatureCelsius;

    bool operator==(const SystemSample&) const = default;
};

} // namespace corvella
