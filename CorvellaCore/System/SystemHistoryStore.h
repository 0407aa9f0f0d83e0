#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/SystemSample.h"

#include <memory>
#include <vector>

namespace corvella {

class DatabaseQueue;

// The one-day per-minute history in the table `system_samples`. Holds only the database queue;
// every call is one read or one write transaction on it and throws the database's error.
struct SystemHistoryStore {
    // How long a point is kept, measured back from the newest appended point.
    static constexpr double keptFor = 86'400;

    std::shared_ptr<DatabaseQueue> dbQueue;

    // Inserts the point (replacing one of the same minute), then drops every row more than
    // `keptFor` before it and every row after it (left behind when the clock was set back).
    void append(const SystemSample& sample) const;
    // The points at or after `since`, oldest first.
    std::vector<SystemSample> samples(Date since) const;
    // Splits points in ascending time into runs: a gap of at most `maxGapSeconds` keeps two
    // neighbours in the same run.
    static std::vector<std::vector<SystemSample>> runs(const std::vector<SystemSample>& samples,
                                                       double maxGapSeconds);
};

} // namespace corvella
