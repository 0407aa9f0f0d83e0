/*
 * Reduces a stream of readings to per-minute means with running sums, handing out a point only
 * once an accepted reading from a different minute arrives, so the minute under way stays in
 * memory until then.
 */
#include "CorvellaCore/System/SystemSampleAverager.h"

#include <cmath>

namespace corvella {

std::optional<SystemSample> SystemSampleAverager::add(const SystemStats& stats, Date at) {
    if (!std::isfinite(at.secondsSince1970) || !stats.cpuMeasured)
        return std::nullopt;

    // Floor, not truncation, so times before 1970 also map to their minute's start: 125 gives 120,
    // -30 gives -60.
    const Date readingMinute{std::floor(at.secondsSince1970 / 60.0) * 60.0};

    std::optional<SystemSample> finished;
    // A set minute implies a count of at least 1, so the divisions are defined.
    if (minute && *minute != readingMinute) {
        finished = SystemSample{
            *minute,
            cpu / static_cast<double>(count),
            memory / static_cast<double>(count),
            temperatureCount > 0 ? std::optional<double>(temperature / static_cast<double>(temperatureCount))
                                 : std::nullopt,
        };
        *this = SystemSampleAverager{};
    }

    minute = readingMinute;
    count += 1;
    cpu += std::isfinite(stats.cpuPercent) ? stats.cpuPercent : 0.0;
    memory += stats.ramTotalMB == 0
                  ? 0.0
                  : static_cast<double>(stats.ramUsedMB) / static_cast<double>(stats.ramTotalMB) * 100.0;
    // Counted separately: 50, absent and 70 average to 60, not 40.
    if (stats.cpuTempCelsius && std::isfinite(*stats.cpuTempCelsius)) {
        temperatureCount += 1;
        temperature += *stats.cpuTempCelsius;
    }
    return finished;
}

} // namespace corvella
