/*
 * Answers system readings from one Machine record that the test edits through update(). Each
 * reading passes its own method name and a pointer to the Machine field to answer(); calls() looks
 * counts up by such a name. Readings that take an argument fetch a whole map and then look in it,
 * and a missing entry gives an absent result. Each reading is fetched separately, so two in a row
 * may fall on either side of an update().
 */
#include "Host/Simulated/SimulatedSystemReadings.h"

namespace corvella::host {

using Machine = SimulatedSystemReadings::Machine;

std::optional<ProcessorTickCounts> SimulatedSystemReadings::processorTicks() const {
    // The name must stay equal to the method's own, since tests pass it as text and the compiler
    // cannot notice a mismatch.
    return answer("processorTicks", &Machine::ticks);
}

std::optional<MemoryCounters> SimulatedSystemReadings::memoryCounters() const {
    return answer("memoryCounters", &Machine::memory);
}

std::optional<double> SimulatedSystemReadings::processorTemperature() const {
    // A field of its own, separate from the values sensorTemperature() reads; setting one does not
    // move the other.
    return answer("processorTemperature", &Machine::temperature);
}

std::optional<BatteryCharge> SimulatedSystemReadings::battery() const {
    return answer("battery", &Machine::battery);
}

std::optional<std::vector<StatsSampling::CoreLoadTicks>> SimulatedSystemReadings::processorLoadTicks() const {
    // Read from `loadTicks`, while processorTicks() reads `ticks`; a test that wants the two to
    // agree must set both.
    return answer("processorLoadTicks", &Machine::loadTicks);
}

std::optional<std::uint64_t> SimulatedSystemReadings::physicalMemoryBytes() const {
    return answer("physicalMemoryBytes", &Machine::physicalMemoryBytes);
}

std::optional<StatsSampling::VMStatistics> SimulatedSystemReadings::vmStatistics() const {
    return answer("vmStatistics", &Machine::vmStatistics);
}

std::uint64_t SimulatedSystemReadings::pageSize() const {
    // Returned as a plain number, so unlike most readings here this one has no way to say it is
    // unreadable.
    return answer("pageSize", &Machine::pageSize);
}

std::optional<SystemReadings::SwapUsage> SimulatedSystemReadings::swapUsage() const {
    return answer("swapUsage", &Machine::swap);
}

std::optional<std::int32_t> SimulatedSystemReadings::memoryPressureLevel() const {
    return answer("memoryPressureLevel", &Machine::pressureLevel);
}

std::optional<StatsSampling::FileSystemStats>
SimulatedSystemReadings::fileSystemStats(const std::string& path) const {
    // A local copy of the map, so the iterator below stays valid even if update() changes the
    // machine meanwhile.
    const auto systems = answer("fileSystemStats", &Machine::fileSystems);
    // The path must equal a key exactly: with only "/" listed, "/home" is absent, as no enclosing
    // mount is searched for.
    const auto found = systems.find(path);
    return found == systems.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::vector<StatsSampling::VolumeResources>> SimulatedSystemReadings::mountedVolumes() const {
    return answer("mountedVolumes", &Machine::volumes);
}

std::optional<std::string> SimulatedSystemReadings::displayReport() const {
    return answer("displayReport", &Machine::displayReport);
}

int SimulatedSystemReadings::thermalState() const {
    return answer("thermalState", &Machine::thermalState);
}

std::optional<double> SimulatedSystemReadings::bootTime() const {
    return answer("bootTime", &Machine::bootTime);
}

int SimulatedSystemReadings::processorCount() const {
    return answer("processorCount", &Machine::processorCount);
}

std::optional<std::int64_t> SimulatedSystemReadings::sysctlInteger(const std::string& name) const {
    // Whole numbers and texts live in separate maps, so a name set for one is still absent from
    // the other.
    const auto values = answer("sysctlInteger", &Machine::sysctlIntegers);
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::string> SimulatedSystemReadings::sysctlText(const std::string& name) const {
    const auto values = answer("sysctlText", &Machine::sysctlTexts);
    const auto found = values.find(name);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::vector<ThermalSensorService>> SimulatedSystemReadings::thermalSensors() const {
    return answer("thermalSensors", &Machine::sensors);
}

std::optional<double> SimulatedSystemReadings::sensorTemperature(const ThermalSensorService& sensor) const {
    const auto values = answer("sensorTemperature", &Machine::sensorTemperatures);
    // Only the sensor's source is looked at, so sensors that share a source share a temperature,
    // and a sensor listed in `sensors` has none until the test adds one under its source.
    const auto found = values.find(sensor.source);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::vector<double> SimulatedSystemReadings::fanSpeeds() const {
    return answer("fanSpeeds", &Machine::fanSpeeds);
}

std::optional<std::string> SimulatedSystemReadings::findAccelerator() const {
    return answer("findAccelerator", &Machine::accelerator);
}

std::optional<PropertyValue::Dictionary>
SimulatedSystemReadings::acceleratorStatistics(const std::string& accelerator) const {
    const auto values = answer("acceleratorStatistics", &Machine::acceleratorStatistics);
    // Looked up by the text the caller passes. For the accelerator that findAccelerator() names to
    // have statistics, the map needs an entry under that same text.
    const auto found = values.find(accelerator);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

std::optional<PropertyValue::Dictionary> SimulatedSystemReadings::powerSourceDescription() const {
    // Independent of the charge that battery() reports and of the properties below, so a test
    // describing one battery consistently has to set each of them.
    return answer("powerSourceDescription", &Machine::powerSource);
}

std::optional<std::string> SimulatedSystemReadings::findBatteryService() const {
    return answer("findBatteryService", &Machine::batteryService);
}

// The service's name is ignored: every service gets the same properties, and only the key chooses
// among them.
std::optional<PropertyValue> SimulatedSystemReadings::batteryServiceProperty(const std::string&,
                                                                             std::string_view key) const {
    const auto values = answer("batteryServiceProperty", &Machine::batteryProperties);
    const auto found = values.find(std::string(key));
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

void SimulatedSystemReadings::update(const std::function<void(Machine&)>& change) {
    std::lock_guard lock(mutex_);
    // Runs under the mutex, so several fields can change as one step. The function must not call
    // update() or calls(), which take the same mutex.
    change(machine_);
}

int SimulatedSystemReadings::calls(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto found = calls_.find(name);
    // A name that was never counted gives 0, and so does a misspelt one.
    return found == calls_.end() ? 0 : found->second;
}

} // namespace corvella::host
