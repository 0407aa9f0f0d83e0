/*
 * Gathers one reading of the machine per call, merging what the host's readings, the SMC, the
 * thermal sensors, the graphics statistics and the network reader give into a SystemStats. Both
 * snapshot calls hold one mutex from start to end, and the private helpers rely on that because
 * they change shared state without locking. That state is the previous processor counters, against
 * which the next load is measured, and the results of lookups made once, kept even when they
 * failed. The SMC has to be tried before temperatures and fans are read, since its outcome decides
 * which source they use.
 */
#include "CorvellaApp/System/SystemStatsService.h"

#include "CorvellaCore/System/PowerSourceRules.h"

namespace corvella {

namespace {

// Lets the topology discovery query sysctl values through the host's readings. It holds only a
// reference, so it must not outlive them; here it lives as a temporary for the one discovery call.
class ReadingsSysctl final : public Sysctl {
public:
    explicit ReadingsSysctl(const host::SystemReadings& readings) : readings_(readings) {}
    std::optional<std::int64_t> integer(const std::string& name) const override {
        return readings_.sysctlInteger(name);
    }
    std::optional<std::string> text(const std::string& name) const override {
        return readings_.sysctlText(name);
    }

private:
    const host::SystemReadings& readings_;
};

} // namespace

const CPUTopology& SystemStatsService::processTopology(const host::SystemReadings& readings) {
    // A function-local static is initialised once, even when several threads arrive together.
    // Later calls return the same topology and ignore their `readings` argument.
    static const CPUTopology topology = discoverTopology(ReadingsSysctl(readings), readings.processorCount());
    return topology;
}

// `readings` and `clock` are kept by reference and must outlive the service.
SystemStatsService::SystemStatsService(host::SystemReadings& readings, host::Clock& clock,
                                       std::shared_ptr<NetworkReader> network, TopologySource topology)
    : readings_(readings), clock_(clock), network_(std::move(network)), topology_(std::move(topology)),
      smc_(readings.smcTransport()), gpuStats_(readings) {
    // An empty std::function tests false, so leaving out `topology` selects the process-wide
    // discovery. The lambda refers to the caller's readings object, not to a copy.
    if (!topology_)
        topology_ = [&readings] { return processTopology(readings); };
}

void SystemStatsService::openSMC() {
    if (smcOpenAttempted_)
        return;
    // Set before the attempt, so a controller that fails to open is not tried again on each
    // reading; smcOpened_ then stays false for the life of the service.
    smcOpenAttempted_ = true;
    smcOpened_ = smc_.open().ok();
}

StatsSampling::CPUUsage SystemStatsService::cpuUsage() {
    // Counters only grow, so a load comes from the difference between two readings. Full and light
    // snapshots share previousCoreTicks_: a light one taken between two full ones shortens the
    // span the second full one covers.
    const std::optional<std::vector<StatsSampling::CoreLoadTicks>> ticks = readings_.processorLoadTicks();
    // Without counters the load is unread and the previous counters stay for the next reading.
    if (!ticks)
        return {};
    StatsSampling::CPUUsage usage = StatsSampling::cpuLoad(previousCoreTicks_, *ticks);
    previousCoreTicks_ = *ticks;
    return usage;
}

StatsSampling::MemoryUsage SystemStatsService::memoryUsage() {
    // An unreadable memory size is passed on as 0, so users of the total have to be ready for a
    // zero divisor.
    return StatsSampling::memoryFromVm(readings_.physicalMemoryBytes().value_or(0), readings_.vmStatistics(),
                                       readings_.pageSize());
}

StatsSampling::KeyReader SystemStatsService::smcKeyReader() {
    // An empty reader, rather than one that fails on each key, stands for a controller that is not
    // open.
    if (!smcOpened_)
        return {};
    // The reader captures `this` and uses smc_ without locking, so it may be called only while the
    // snapshot that asked for it still holds the mutex.
    return [this](const std::string& key) -> std::optional<double> {
        if (const auto value = smc_.readFloatValue(key))
            return *value;
        return std::nullopt;
    };
}

std::vector<TemperatureReading> SystemStatsService::temperatures() {
    if (!hidThermalLoaded_) {
        // Marked as loaded before the attempt, so a reader that could not be made is not made
        // again; the null pointer then gives an empty list each time.
        hidThermalLoaded_ = true;
        hidThermal_ = HIDThermalReader::make(readings_);
    }
    if (!hidThermal_ || !hidThermal_->hasSensors())
        return {};
    return hidThermal_->sample();
}

std::optional<double> SystemStatsService::cpuTempCelsius(const std::vector<TemperatureReading>& readings) {
    // Takes the sensor list, the SMC keys to try and the key reader together. The light snapshot
    // passes an empty list, so there only the keys can give a value at this step.
    if (std::optional<double> celsius =
            StatsSampling::cpuTempFrom(readings, SMCCodec::candidateTempKeys(), smcKeyReader()))
        return celsius;
    // Without a controller to ask, the processor's own monitor or thermal zone.
    if (!smcOpened_)
        return readings_.processorTemperature();
    return std::nullopt;
}

std::vector<double> SystemStatsService::fanRPMs() {
    // An open controller is the only source asked, even if it reports no fans. Otherwise the
    // host's speeds are filtered first and cut to maxFanCount afterwards, so implausible entries
    // do not use up places.
    if (smcOpened_)
        return StatsSampling::fanRPMs(smcKeyReader());
    std::vector<double> speeds = StatsSampling::plausibleFanSpeeds(readings_.fanSpeeds());
    if (speeds.size() > static_cast<std::size_t>(StatsSampling::maxFanCount))
        speeds.resize(static_cast<std::size_t>(StatsSampling::maxFanCount));
    return speeds;
}

std::optional<std::string> SystemStatsService::gpuName() {
    if (gpuNameFetched_)
        return cachedGPUName_;
    // The display report is requested once. A missing report, or one without a model, is
    // remembered as no name and not asked for again.
    gpuNameFetched_ = true;
    const std::optional<std::string> report = readings_.displayReport();
    cachedGPUName_ = report ? StatsSampling::parseChipsetModel(*report) : std::nullopt;
    return cachedGPUName_;
}

// `description` may be null, when the host gave no power source description. The battery's entry
// is searched for on the first call only, and a search that found nothing is final for this
// service.
std::optional<BatteryHealth> SystemStatsService::batteryHealth(const PropertyValue::Dictionary* description) {
    if (!batteryServiceProbed_) {
        batteryServiceProbed_ = true;
        batteryService_ = readings_.findBatteryService();
    }
    if (!batteryService_)
        return std::nullopt;
    // The lambda below refers to this local string, so it is valid only until the function
    // returns.
    const std::string service = *batteryService_;
    return PowerSourceRules::batteryHealth(description, [this, &service](std::string_view key) {
        return readings_.batteryServiceProperty(service, key);
    });
}

// Fills only the fields set below; the others keep the defaults of SystemStats. It still moves the
// processor counters on, so it affects the load in the next full snapshot.
SystemStats SystemStatsService::snapshotLight() {
    std::lock_guard lock(mutex_);
    // Has to come before cpuTempCelsius(), which reads smcOpened_ to choose its source.
    openSMC();
    StatsSampling::CPUUsage cpu = cpuUsage();
    const StatsSampling::MemoryUsage memory = memoryUsage();
    const std::optional<PropertyValue::Dictionary> powerSource = readings_.powerSourceDescription();
    const PowerSourceRules::BatteryStatus battery =
        PowerSourceRules::batteryStatus(powerSource ? &*powerSource : nullptr);

    SystemStats stats;
    stats.cpuPercent = cpu.percent;
    stats.cpuMeasured = cpu.measured;
    stats.cpuCores = std::move(cpu.cores);
    stats.cpuTopology = topology_();
    stats.ramUsedMB = memory.used;
    stats.ramTotalMB = memory.total;
    stats.cpuTempCelsius = cpuTempCelsius({});
    stats.batteryPercent = battery.percent;
    stats.batteryCharging = battery.charging;
    return stats;
}

SystemStats SystemStatsService::snapshot() {
    std::lock_guard lock(mutex_);
    openSMC();
    SystemStats stats;
    StatsSampling::CPUUsage cpu = cpuUsage();
    stats.cpuPercent = cpu.percent;
    stats.cpuMeasured = cpu.measured;
    stats.cpuCores = std::move(cpu.cores);

    const StatsSampling::MemoryUsage memory = memoryUsage();
    stats.ramUsedMB = memory.used;
    stats.ramTotalMB = memory.total;
    stats.ramAppMB = memory.app;
    stats.ramWiredMB = memory.wired;
    stats.ramCompressedMB = memory.compressed;
    stats.ramCachedMB = memory.cached;

    if (const std::optional<host::SystemReadings::SwapUsage> swap = readings_.swapUsage()) {
        // Shifting right by 20 divides by 1,048,576 and drops the remainder: 2,147,483,648 bytes
        // become 2048.
        stats.swapTotalMB = swap->totalBytes >> 20;
        stats.swapUsedMB = swap->usedBytes >> 20;
    }
    const StatsSampling::DiskUsage disk = StatsSampling::diskFromStatfs(readings_.fileSystemStats("/"));
    stats.diskUsedGB = disk.usedGB;
    stats.diskTotalGB = disk.totalGB;

    if (network_) {
        NetworkStatus status = network_->status();
        const NetworkThroughput rates = network_->throughputKbps();
        stats.networkConnected = status.connected;
        stats.networkType = std::move(status.type);
        stats.networkName = std::move(status.name);
        stats.networkLocalIP = std::move(status.localIP);
        stats.networkDownloadKbps = rates.downloadKbps;
        stats.networkUploadKbps = rates.uploadKbps;
    }

    const std::optional<PropertyValue::Dictionary> powerSource = readings_.powerSourceDescription();
    // Points into the local `powerSource`, which therefore has to stay alive until batteryHealth()
    // has used it further down.
    const PropertyValue::Dictionary* description = powerSource ? &*powerSource : nullptr;
    const PowerSourceRules::BatteryStatus battery = PowerSourceRules::batteryStatus(description);
    stats.batteryPercent = battery.percent;
    stats.batteryCharging = battery.charging;

    // Sampled before the processor temperature, which is picked from this same list below.
    stats.temperatures = temperatures();
    stats.cpuTopology = topology_();
    // An unreadable pressure level is reported as 1, so this field cannot show that the reading
    // failed.
    stats.memoryPressureLevel = readings_.memoryPressureLevel().value_or(1);
    if (const auto volumes = readings_.mountedVolumes())
        stats.volumes = StatsSampling::volumesFrom(*volumes);
    stats.gpuName = gpuName();
    if (const std::optional<GPUStatsReader::Stats> gpu = gpuStats_.read())
        stats.gpuPercent = gpu->utilizationPercent;
    stats.cpuTempCelsius = cpuTempCelsius(stats.temperatures);
    stats.thermalStateRawValue = readings_.thermalState();
    // Without a charge reading the health is skipped, so a machine with no battery does not search
    // for a battery entry here.
    if (stats.batteryPercent)
        stats.batteryHealth = batteryHealth(description);
    // The uptime is the wall clock minus the boot time, taken at this point of the reading.
    // Without a boot time the field keeps its default.
    if (const std::optional<double> boot = readings_.bootTime())
        stats.uptimeSecs = StatsSampling::uptimeSecs(*boot, clock_.now().secondsSince1970);
    stats.fanRPMs = fanRPMs();
    return stats;
}

} // namespace corvella
