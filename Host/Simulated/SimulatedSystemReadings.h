/*
 * Plays a machine from one struct of values and a count of calls by name, with one mutex beside
 * them. answer is the common path for a reading: it takes the lock, counts the call and copies one
 * field out, so later changes to the struct do not reach a value already returned. The SMC
 * transport stands apart from this path: it is handed out by reference, with neither lock nor
 * count.
 */
#pragma once

#include "Host/Simulated/SimulatedSMCTransport.h"
#include "Host/SystemReadings.h"

#include <functional>
#include <map>
#include <mutex>

namespace corvella::host {

// A machine whose readings the test sets; each reading answers the value set last (absent until
// set). Tests may set values while a sampler reads on another thread. Counts the calls made of it
// by name ("thermalSensors", "mountedVolumes", …) so tests can tell what a reading asked for.
class SimulatedSystemReadings final : public SystemReadings {
public:
    // Everything the machine answers.
    struct Machine {
        // Independent of loadTicks below: setting one leaves the other absent.
        std::optional<ProcessorTickCounts> ticks;
        std::optional<MemoryCounters> memory;
        std::optional<double> temperature;
        std::optional<BatteryCharge> battery;
        std::optional<std::vector<StatsSampling::CoreLoadTicks>> loadTicks;
        std::optional<std::uint64_t> physicalMemoryBytes;
        std::optional<StatsSampling::VMStatistics> vmStatistics;
        // A plain value, so unlike the optional fields it gives a usable answer before a test sets
        // it. The same holds for thermalState (0) and processorCount (1).
        std::uint64_t pageSize = 4096;
        std::optional<SwapUsage> swap;
        std::optional<std::int32_t> pressureLevel;
        std::map<std::string, StatsSampling::FileSystemStats> fileSystems;
        std::optional<std::vector<StatsSampling::VolumeResources>> volumes;
        std::optional<std::string> displayReport;
        int thermalState = 0;
        std::optional<double> bootTime;
        int processorCount = 1;
        std::map<std::string, std::int64_t> sysctlIntegers;
        std::map<std::string, std::string> sysctlTexts;
        // An absent list and an empty one are different answers: the first is no reading, the
        // second a reading that found no sensors.
        std::optional<std::vector<ThermalSensorService>> sensors;
        // By a sensor's source.
        std::map<std::string, double> sensorTemperatures;
        // Not optional, so no fans and no reading look the same here: an empty list.
        std::vector<double> fanSpeeds;
        std::optional<std::string> accelerator;
        // Setting accelerator does not add an entry here; the two are filled separately.
        std::map<std::string, PropertyValue::Dictionary> acceleratorStatistics;
        std::optional<PropertyValue::Dictionary> powerSource;
        std::optional<std::string> batteryService;
        std::map<std::string, PropertyValue> batteryProperties;
    };

    std::optional<ProcessorTickCounts> processorTicks() const override;
    std::optional<MemoryCounters> memoryCounters() const override;
    std::optional<double> processorTemperature() const override;
    std::optional<BatteryCharge> battery() const override;

    std::optional<std::vector<StatsSampling::CoreLoadTicks>> processorLoadTicks() const override;
    std::optional<std::uint64_t> physicalMemoryBytes() const override;
    std::optional<StatsSampling::VMStatistics> vmStatistics() const override;
    std::uint64_t pageSize() const override;
    std::optional<SwapUsage> swapUsage() const override;
    std::optional<std::int32_t> memoryPressureLevel() const override;
    std::optional<StatsSampling::FileSystemStats> fileSystemStats(const std::string& path) const override;
    std::optional<std::vector<StatsSampling::VolumeResources>> mountedVolumes() const override;
    std::optional<std::string> displayReport() const override;
    int thermalState() const override;
    std::optional<double> bootTime() const override;
    int processorCount() const override;
    std::optional<std::int64_t> sysctlInteger(const std::string& name) const override;
    std::optional<std::string> sysctlText(const std::string& name) const override;
    std::optional<std::vector<ThermalSensorService>> thermalSensors() const override;
    std::optional<double> sensorTemperature(const ThermalSensorService& sensor) const override;
    std::vector<double> fanSpeeds() const override;
    std::optional<std::string> findAccelerator() const override;
    std::optional<PropertyValue::Dictionary>
    acceleratorStatistics(const std::string& accelerator) const override;
    std::optional<PropertyValue::Dictionary> powerSourceDescription() const override;
    std::optional<std::string> findBatteryService() const override;
    std::optional<PropertyValue> batteryServiceProperty(const std::string& service,
                                                        std::string_view key) const override;
    // The reference points into this object, so it must not be used after the object is gone.
    SMCTransport& smcTransport() const override { return smc_; }

    // Changes the machine under the lock.
    void update(const std::function<void(Machine&)>& change);
    // How often the named call was made.
    int calls(const std::string& name) const;
    // The same object that smcTransport gives out, but with its simulated type, so that a test can
    // prepare what the program will read.
    SimulatedSMCTransport& smc() { return smc_; }

private:
    // The pointer to member lets one template serve fields of any type: with &Machine::volumes, T
    // becomes the optional list of volumes. The count goes up even when the field is absent. The
    // return value is copied before the lock is released, which is why it is returned by value and
    // not by reference.
    template <typename T> T answer(const char* name, T Machine::*field) const {
        std::lock_guard lock(mutex_);
        ++calls_[name];
        return machine_.*field;
    }

    // Mutable because answer is const and still has to lock. It is not recursive: code that runs
    // while it is held must not ask this object for anything that locks it again.
    mutable std::mutex mutex_;
    Machine machine_;
    // A name not seen before starts at 0 when answer indexes it, so its first call leaves 1.
    mutable std::map<std::string, int> calls_;
    mutable SimulatedSMCTransport smc_;
};

} // namespace corvella::host
