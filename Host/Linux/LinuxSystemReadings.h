#pragma once

#include "Host/Linux/LinuxSMCTransport.h"
#include "Host/SystemReadings.h"

#include <filesystem>

namespace corvella::host {

// The readings of this Linux machine, from the kernel's files. Where each figure comes from:
//
// - processor load ticks: the cpuN lines of /proc/stat; user, system + irq + softirq + steal,
//   idle + iowait, nice, cut to 32 bits (differences are taken with wrap-around);
// - physical memory: MemTotal of /proc/meminfo;
// - memory statistics, from /proc/meminfo (they will not match `free`'s "used"): internal (app)
//   = AnonPages; purgeable = 0, Linux has no such count; wired = Unevictable + KernelStack +
//   PageTables + SUnreclaim; compressor = Zswap, else the mem_used_total of the zram devices
//   (/sys/block/zram*/mm_stat); external (cached) = Cached − Shmem + Buffers;
// - page size: sysconf(_SC_PAGESIZE);
// - swap: SwapTotal, and SwapTotal − SwapFree;
// - memory pressure: /proc/pressure/memory, "full avg10" ≥ 10 % critical (4), "some avg10" ≥ 10 %
//   warning (2), else normal (1);
// - start-up disk: statvfs of "/" (f_blocks, f_bavail, f_frsize);
// - volumes: /proc/self/mountinfo with statvfs of each device-backed mount (pseudo and network
//   file systems count as not browsable and are not asked); internal when the disk's removable
//   flag (/sys/dev/block/<major:minor>, or its parent for a partition) is 0 and it is not on USB;
//   named by /dev/disk/by-label, else the mount point's last component; free = f_bavail × f_frsize;
// - graphics name: each /sys/class/drm/cardN's PCI vendor and device ids looked up in the PCI id
//   database (/usr/share/misc/pci.ids or /usr/share/hwdata/pci.ids), one "Chipset Model:" line each;
// - thermal state: Linux has no such figure, always 0 (nominal);
// - boot time: btime of /proc/stat;
// - processor count: sysconf(_SC_NPROCESSORS_CONF);
// - topology values: "hw.logicalcpu" counts the cpuN lines of /proc/stat; two levels (0
//   Performance, 1 Efficiency) from /sys/devices/cpu_core/cpus and cpu_atom/cpus (hybrid Intel), or
//   from two distinct /sys/devices/system/cpu/cpuN/cpu_capacity values (ARM), only when the
//   efficiency processors are numbered first and contiguously; otherwise no levels (flat);
// - temperature sensors: every temp*_input of /sys/class/hwmon/hwmon* (millidegrees), named
//   "<hint><chip> <label>" (hint "CPU ", "GPU " or "Battery " for known chips), drivetemp skipped;
//   the processor temperature: the first processor monitor's temp1_input, then the processor's
//   thermal zone of /sys/class/thermal;
// - fans: fan*_input of the hardware monitors, RPM;
// - GPU load: /sys/class/drm/cardN/device/gpu_busy_percent (amdgpu) as "Device Utilization %";
//   nothing for other drivers;
// - power source: the first /sys/class/power_supply battery of scope other than "Device":
//   "Current Capacity"/"Max Capacity" its energy, charge or capacity counters; "Power Source
//   State" "AC Power" when a Mains or USB supply is online, "Battery Power" when none is, and by the
//   battery's "Discharging" status when there is no such supply; "Is Charging" status "Charging";
//   minutes to empty energy_now / power_now (or charge_now / current_now) × 60, to full the missing
//   charge over the same power, −1 at no power; "BatteryHealthCondition" when `health` is not "Good";
// - battery entry: the same battery; "DesignCapacity" energy_full_design (or charge_full_design),
//   "NominalChargeCapacity" energy_full (or charge_full), "CycleCount" cycle_count when above 0;
// - management controller: the applesmc driver where it exists (LinuxSMCTransport), else absent.
//
// Reads nothing until asked and keeps nothing between calls.
class LinuxSystemReadings final : public SystemReadings {
public:
    // `root` is where /proc, /sys, /dev and /usr/share are found: "/" on a running system, a
    // made-up tree in tests.
    explicit LinuxSystemReadings(std::filesystem::path root = "/");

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
    int thermalState() const override { return 0; }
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
    SMCTransport& smcTransport() const override { return smc_; }

private:
    std::optional<std::pair<int, int>> performanceLevels() const;
    std::optional<std::filesystem::path> batteryFolder() const;

    std::filesystem::path root_;
    mutable LinuxSMCTransport smc_;
};

} // namespace corvella::host
