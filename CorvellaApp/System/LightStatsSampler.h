#pragma once

#include "CorvellaCore/System/ProcessorTicks.h"
#include "CorvellaCore/System/SystemStatsProvider.h"
#include "Host/SystemReadings.h"

#include <mutex>
#include <optional>

namespace corvella {

// The machine's light reading: processor load since this sampler's previous reading (0 on its
// first, and for one reading after the number of processors changed), memory in use (total less
// available), the processor temperature and the battery. Fields the host cannot read hold their
// empty values; it never fails. Each instance keeps its own previous counters, so each user makes
// its own; calls may come from any thread, one at a time.
class LightStatsSampler final : public SystemStatsProvider {
public:
    explicit LightStatsSampler(host::SystemReadings& readings);

    SystemStats snapshot() override;
    SystemStats snapshotLight() override { return snapshot(); }

private:
    host::SystemReadings& readings_;
    std::mutex mutex_;
    std::optional<ProcessorTickCounts> previous_;
};

} // namespace corvella
