#pragma once

#include "CorvellaCore/System/SystemStats.h"

namespace corvella {

// A sampler of the machine. Neither reading fails: what cannot be read holds its empty value.
// Each holder owns its own provider, since a sampler keeps its previous readings to compute loads.
// Calls are synchronous; callers run them off the main thread.
class SystemStatsProvider {
public:
    virtual ~SystemStatsProvider() = default;

    // A reading with every field measured.
    virtual SystemStats snapshot() = 0;
    // A reading with only the cheap fields measured; by default the full reading.
    virtual SystemStats snapshotLight() { return snapshot(); }
};

} // namespace corvella
