#pragma once

#include "CorvellaApp/System/GPUStatsReader.h"
#include "CorvellaApp/System/HIDThermalReader.h"
#include "CorvellaApp/System/SMCReader.h"
#include "CorvellaCore/System/NetworkReader.h"
#include "CorvellaCore/System/StatsSampling.h"
#include "CorvellaCore/System/SystemStatsProvider.h"
#include "Host/Clock.h"
#include "Host/SystemReadings.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// Measures the machine: a full reading of every figure, or a light one of the processor load,
// memory, processor temperature and battery charge. Loads and rates compare with this sampler's
// previous reading, and its sources are opened or looked up once and kept (the management
// controller, the sensors, the graphics name, the battery's entry), so each user makes its own.
// Readings never fail: a source that cannot be read leaves its fields unread. Calls may come from
// any thread and run one at a time.
class SystemStatsService final : public SystemStatsProvider {
public:
    using TopologySource = std::function<CPUTopology()>;

    // `network` may be null: the network fields then stay unread. `topology` replaces the
    // process-wide discovery (for tests).
    SystemStatsService(host::SystemReadings& readings, host::Clock& clock,
                       std::shared_ptr<NetworkReader> network = nullptr, TopologySource topology = {});

    SystemStats snapshot() override;
    SystemStats snapshotLight() override;

    // The topology discovered once per process from `readings` at the first call.
    static const CPUTopology& processTopology(const host::SystemReadings& readings);

private:
    void openSMC();
    StatsSampling::CPUUsage cpuUsage();
    StatsSampling::MemoryUsage memoryUsage();
    std::vector<TemperatureReading> temperatures();
    std::optional<double> cpuTempCelsius(const std::vector<TemperatureReading>& readings);
    std::vector<double> fanRPMs();
    std::optional<std::string> gpuName();
    std::optional<BatteryHealth> batteryHealth(const PropertyValue::Dictionary* description);
    StatsSampling::KeyReader smcKeyReader();

    host::SystemReadings& readings_;
    host::Clock& clock_;
    std::shared_ptr<NetworkReader> network_;
    TopologySource topology_;

    std::mutex mutex_;
    SMCReader smc_;
    bool smcOpened_ = false;
    bool smcOpenAttempted_ = false;
    std::unique_ptr<HIDThermalReader> hidThermal_;
    bool hidThermalLoaded_ = false;
    std::optional<std::vector<StatsSampling::CoreLoadTicks>> previousCoreTicks_;
    bool gpuNameFetched_ = false;
    std::optional<std::string> cachedGPUName_;
    GPUStatsReader gpuStats_;
    bool batteryServiceProbed_ = false;
    std::optional<std::string> batteryService_;
};

} // namespace corvella
