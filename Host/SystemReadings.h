#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"
#include "CorvellaCore/System/BatteryCharge.h"
#include "CorvellaCore/System/MemoryCounters.h"
#include "CorvellaCore/System/ProcessorTicks.h"
#include "CorvellaCore/System/StatsSampling.h"
#include "Host/SMCTransport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// One temperature sensor the machine offers: the name it gives ("Product"), if any, and where the
// binding reads it from (opaque to the program).
struct ThermalSensorService {
    std::optional<std::string> product;
    std::string source;

    bool operator==(const ThermalSensorService&) const = default;
};

// The machine's counters and sensors as the kernel reports them: one call per source, each read
// afresh, absent when the source cannot be read. The program keeps whatever it compares between
// two readings (loads and rates are its business). Safe to call from any thread, as samplers run
// off the main thread.
class SystemReadings {
public:
    virtual ~SystemReadings() = default;

    // The processor time counters since boot, of all logical processors together and of each.
    virtual std::optional<ProcessorTickCounts> processorTicks() const = 0;
    // The physical memory counters.
    virtual std::optional<MemoryCounters> memoryCounters() const = 0;
    // The processor package's temperature in degrees Celsius, from the first known processor
    // sensor that reads a plausible value; absent where there is none.
    virtual std::optional<double> processorTemperature() const = 0;
    // The charge of the machine's own battery; absent without one.
    virtual std::optional<BatteryCharge> battery() const = 0;

    // Each logical processor's load ticks, in the host's processor order.
    virtual std::optional<std::vector<StatsSampling::CoreLoadTicks>> processorLoadTicks() const = 0;
    // Physical memory in bytes.
    virtual std::optional<std::uint64_t> physicalMemoryBytes() const = 0;
    virtual std::optional<StatsSampling::VMStatistics> vmStatistics() const = 0;
    // The virtual-memory page size in bytes; 0 when unknown.
    virtual std::uint64_t pageSize() const = 0;
    struct SwapUsage {
        std::uint64_t totalBytes = 0;
        std::uint64_t usedBytes = 0;
        bool operator==(const SwapUsage&) const = default;
    };
    virtual std::optional<SwapUsage> swapUsage() const = 0;
    // 1 normal, 2 warning, 4 critical.
    virtual std::optional<std::int32_t> memoryPressureLevel() const = 0;
    // The file-system statistics of the volume holding `path`.
    virtual std::optional<StatsSampling::FileSystemStats> fileSystemStats(const std::string& path) const = 0;
    // The mounted volumes that are not hidden, with what could be read of each.
    virtual std::optional<std::vector<StatsSampling::VolumeResources>> mountedVolumes() const = 0;
    // A report of the graphics hardware, one "Chipset Model: <name>" line per device.
    virtual std::optional<std::string> displayReport() const = 0;
    // 0 nominal, 1 fair, 2 serious, 3 critical.
    virtual int thermalState() const = 0;
    // The instant the machine started, seconds since 1970.
    virtual std::optional<double> bootTime() const = 0;
    // The number of processors the process information reports.
    virtual int processorCount() const = 0;
    // The named system values that processor topology discovery asks for ("hw.logicalcpu",
    // "hw.nperflevels", "hw.perflevel<i>.logicalcpu", "hw.perflevel<i>.name").
    virtual std::optional<std::int64_t> sysctlInteger(const std::string& name) const = 0;
    virtual std::optional<std::string> sysctlText(const std::string& name) const = 0;

    // The temperature sensors, fixed from this call on; absent when they cannot be enumerated at all.
    virtual std::optional<std::vector<ThermalSensorService>> thermalSensors() const = 0;
    // A sensor's current temperature in degrees Celsius, unfiltered; absent when it has none.
    virtual std::optional<double> sensorTemperature(const ThermalSensorService& sensor) const = 0;
    // The fans' speeds the hardware monitors report, fan 1 first, RPM (used where there is no
    // management controller to ask).
    virtual std::vector<double> fanSpeeds() const = 0;

    // The first graphics accelerator that publishes performance statistics; absent when none does.
    virtual std::optional<std::string> findAccelerator() const = 0;
    // An accelerator's performance statistics ("Device Utilization %"); absent when lost.
    virtual std::optional<PropertyValue::Dictionary>
    acceleratorStatistics(const std::string& accelerator) const = 0;

    // The description of the first power source ("Current Capacity", "Max Capacity", "Power
    // Source State", "Is Charging", "Time to Empty", "Time to Full Charge",
    // "BatteryHealthCondition"); absent without one.
    virtual std::optional<PropertyValue::Dictionary> powerSourceDescription() const = 0;
    // The battery's registry entry; absent without one.
    virtual std::optional<std::string> findBatteryService() const = 0;
    // A property of the battery's entry ("BatteryData", "DesignCapacity", "NominalChargeCapacity",
    // "AppleRawMaxCapacity", "CycleCount").
    virtual std::optional<PropertyValue> batteryServiceProperty(const std::string& service,
                                                                std::string_view key) const = 0;

    // The management controller's transport.
    virtual SMCTransport& smcTransport() const = 0;
};

} // namespace corvella::host
