/*
 * Reads the graphics load through the host's readings, keeping the search result between calls.
 */
#include "CorvellaApp/System/GPUStatsReader.h"

namespace corvella {

GPUStatsReader::GPUStatsReader(const host::SystemReadings& readings) : readings_(readings) {}

std::optional<GPUStatsReader::Stats> GPUStatsReader::read() {
    // Set while `accelerator_` is empty, this flag means the search found nothing, and later reads
    // end early.
    if (!probed_) {
        probed_ = true;
        accelerator_ = readings_.findAccelerator();
    }
    if (!accelerator_)
        return std::nullopt;
    const std::optional<PropertyValue::Dictionary> statistics =
        readings_.acceleratorStatistics(*accelerator_);
    if (!statistics) {
        accelerator_.reset();
        probed_ = false;
        return std::nullopt;
    }
    Stats stats;
    // A missing or non-numeric entry still returns a result, just without a percentage.
    if (const auto found = statistics->find("Device Utilization %");
        found != statistics->end() && found->second.isNumber())
        stats.utilizationPercent = found->second.doubleValue();
    return stats;
}

} // namespace corvella
