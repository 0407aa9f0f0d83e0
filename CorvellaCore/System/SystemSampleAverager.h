#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/SystemSample.h"
#include "CorvellaCore/System/SystemStats.h"

#include <cstdint>
#include <optional>

namespace corvella {

// Folds readings taken every few seconds into one averaged point per wall-clock minute. Kept in
// memory by its one owner; not thread-safe.
struct SystemSampleAverager {
    // Start of the minute being accumulated; absent before the first reading.
    std::optional<Date> minute;
    std::int64_t count = 0;
    double cpu = 0;
    double memory = 0;
    std::int64_t temperatureCount = 0;
    double temperature = 0;

    // Adds a reading taken at `at`. When it falls in another minute (later or earlier) than the
    // one under way, that minute is finished and returned, and the reading starts the new one.
    //
    // A reading whose processor load was not measured (no earlier reading to compare with) is
    // ignored, so no false 0 % point is stored after each start.
    //
    // Readings from a faulty sensor never poison a minute: a reading whose time is not finite is
    // ignored; a processor load that is not finite adds 0 (as a memory total of 0 does); a
    // temperature that is not finite is not counted, like an absent one.
    std::optional<SystemSample> add(const SystemStats& stats, Date at);

    bool operator==(const SystemSampleAverager&) const = default;
};

} // namespace corvella
