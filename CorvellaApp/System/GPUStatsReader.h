#pragma once

#include "Host/SystemReadings.h"

#include <optional>
#include <string>

namespace corvella {

// The graphics processor's load from the statistics its driver publishes. The accelerator is
// looked for at the first read and kept; when its statistics are lost, the next read looks again;
// a search that found nothing is not repeated.
class GPUStatsReader {
public:
    struct Stats {
        // "Device Utilization %" as the driver reports it; absent when it is not a number.
        std::optional<double> utilizationPercent;

        bool operator==(const Stats&) const = default;
    };

    explicit GPUStatsReader(const host::SystemReadings& readings);

    std::optional<Stats> read();

private:
    const host::SystemReadings& readings_;
    std::optional<std::string> accelerator_;
    bool probed_ = false;
};

} // namespace corvella
