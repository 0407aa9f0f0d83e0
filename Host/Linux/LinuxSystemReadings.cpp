/*
 * Answers questions about processor, memory, disks, sensors, graphics and battery by reading
 * kernel text files below one root folder and handing the text to parsers, or by asking sysconf
 * and statvfs. What cannot be read mostly becomes an empty optional, so callers can tell "unknown"
 * from zero. Three lookups hand out a path as a plain string that a second method later reads:
 * thermalSensors with sensorTemperature, findAccelerator with acceleratorStatistics, and
 * findBatteryService with batteryServiceProperty. Those paths already contain the root, which must
 * not be added again.
 */
#include "Host/Linux/LinuxSystemReadings.h"

#include "CorvellaCore/System/KernelFormats.h"
#include "CorvellaCore/System/KernelText.h"
#include "CorvellaCore/System/ThermalSensors.h"
#include "Host/Linux/Files/KernelFile.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace corvella::host {

namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
    return KernelFile::read(path);
}

std::optional<std::int64_t> readInteger(const std::filesystem::path& path) {
    const std::optional<std::string> text = readText(path);
    return text ? KernelText::integer(*text) : std::nullopt;
}

std::string readWord(const std::filesystem::path& path) {
    // A file that is missing and one that is blank both give an empty string, so callers test for
    // emptiness.
    return std::string(KernelText::trimmed(readText(path).value_or("")));
}

// The number after a prefix in a file name ("temp12_input" → 12), or -1.
int numberIn(const std::string& name, std::string_view prefix, std::string_view suffix) {
    // The length test demands at least one character between prefix and suffix. It also keeps the
    // length computed below from wrapping around when the two would overlap in a short name.
    // "temp12_input" has 12 characters, less 4 and 6, which leaves the 2 of "12".
    if (!name.starts_with(prefix) || !name.ends_with(suffix) || name.size() <= prefix.size() + suffix.size())
        return -1;
    const std::optional<std::int64_t> number = KernelText::integer(
        std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    // The upper bound keeps the narrowing to int lossless.
    return number && *number >= 0 && *number < 100000 ? static_cast<int>(*number) : -1;
}

// The entries of a /sys/class folder in name order; none when it cannot be listed.
std::vector<std::filesystem::path> sortedEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    // The error_code forms keep a missing or vanishing folder from throwing; a failure halfway
    // ends the loop with the entries gathered so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Directory iteration has no defined order, so sorting makes "the first match" repeatable. The
    // order is that of text: hwmon10 comes before hwmon2. Callers that need numeric order sort
    // again by number.
    std::sort(entries.begin(), entries.end());
    return entries;
}

} // namespace

// root_ is declared before smc_, so the copy is made before the argument is moved from. Swapping
// the two members in the class would leave root_ built from a moved-from path.
LinuxSystemReadings::LinuxSystemReadings(std::filesystem::path root) : root_(root), smc_(std::move(root)) {}

std::optional<ProcessorTickCounts> LinuxSystemReadings::processorTicks() const {
    const std::optional<std::string> text = readText(root_ / "proc/stat");
    return text ? parseProcessorTicks(*text) : std::nullopt;
}

std::optional<MemoryCounters> LinuxSystemReadings::memoryCounters() const {
    const std::optional<std::string> text = readText(root_ / "proc/meminfo");
    return text ? parseMemoryCounters(*text) : std::nullopt;
}

std::optional<double> LinuxSystemReadings::processorTemperature() const {
    // The hardware monitors of the processor package first, then the thermal zones.
    for (const auto& monitor : sortedEntries(root_ / "sys/class/hwmon")) {
        if (!ThermalSensors::isProcessorMonitor(readText(monitor / "name").value_or("")))
            continue;
        // A processor monitor without a usable temp1_input does not end the search; the next
        // monitor is tried, and after the last one the thermal zones.
        if (const auto text = readText(monitor / "temp1_input")) {
            if (const std::optional<double> celsius = ThermalSensors::celsiusFromMillidegrees(*text))
                return celsius;
        }
    }
    for (const auto& zone : sortedEntries(root_ / "sys/class/thermal")) {
        // The same folder also holds cooling_device entries, which the name test leaves out.
        if (!zone.filename().string().starts_with("thermal_zone") ||
            !ThermalSensors::isProcessorThermalZone(readText(zone / "type").value_or("")))
            continue;
        if (const auto text = readText(zone / "temp")) {
            if (const std::optional<double> celsius = ThermalSensors::celsiusFromMillidegrees(*text))
                return celsius;
        }
    }
    return std::nullopt;
}

std::optional<BatteryCharge> LinuxSystemReadings::battery() const {
    for (const auto& supply : sortedEntries(root_ / "sys/class/power_supply")) {
        PowerSupplyFiles files;
        for (const std::string_view name : powerSupplyChargeFiles) {
            // Files a driver does not offer are left out of the map, and batteryCharge judges the
            // supply by what is there. The first supply it accepts wins.
            if (std::optional<std::string> text = readText(supply / name))
                files.emplace(name, std::move(*text));
        }
        if (std::optional<BatteryCharge> charge = batteryCharge(files))
            return charge;
    }
    return std::nullopt;
}

namespace {

// The hardware monitors in their kernel order (hwmon2 before hwmon10).
std::vector<std::filesystem::path> monitorFolders(const std::filesystem::path& root) {
    std::vector<std::pair<int, std::filesystem::path>> numbered;
    for (const auto& entry : sortedEntries(root / "sys/class/hwmon")) {
        const int number = numberIn(entry.filename().string(), "hwmon", "");
        if (number >= 0)
            numbered.emplace_back(number, entry);
    }
    // Pairs compare by number first, which replaces the text order that sortedEntries produced.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::filesystem::path> folders;
    for (auto& [number, path] : numbered)
        folders.push_back(std::move(path));
    return folders;
}

// A monitor's files "<prefix>N<suffix>" by N.
std::vector<std::pair<int, std::filesystem::path>>
numberedFiles(const std::filesystem::path& folder, std::string_view prefix, std::string_view suffix) {
    std::vector<std::pair<int, std::filesystem::path>> files;
    for (const auto& entry : sortedEntries(folder)) {
        const int number = numberIn(entry.filename().string(), prefix, suffix);
        if (number >= 0)
            files.emplace_back(number, entry);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The graphics cards of /sys/class/drm ("card0", not its connectors "card0-HDMI-A-1"), in order.
std::vector<std::filesystem::path> graphicsCards(const std::filesystem::path& root) {
    std::vector<std::pair<int, std::filesystem::path>> cards;
    for (const auto& entry : sortedEntries(root / "sys/class/drm")) {
        const int number = numberIn(entry.filename().string(), "card", "");
        if (number >= 0)
            cards.emplace_back(number, entry);
    }
    std::sort(cards.begin(), cards.end());
    std::vector<std::filesystem::path> folders;
    for (auto& [number, path] : cards)
        folders.push_back(std::move(path));
    return folders;
}

// File systems whose statistics are never asked for: they have no disk, or asking may hang on a
// network.
bool isDeviceBacked(const KernelFormats::MountEntry& mount) {
    static const std::set<std::string, std::less<>> network = {
        "nfs", "nfs4", "cifs", "smb3", "sshfs", "fuse.sshfs", "9p", "ceph", "glusterfs"};
    // Pseudo file systems such as tmpfs or proc fail the /dev/ test. A squashfs image mounted
    // through a loop device passes it, so that type has to be ruled out by name.
    return mount.source.starts_with("/dev/") && !network.contains(mount.fileSystemType) &&
           mount.fileSystemType != "squashfs";
}

} // namespace

std::optional<std::vector<StatsSampling::CoreLoadTicks>> LinuxSystemReadings::processorLoadTicks() const {
    const std::optional<std::string> text = readText(root_ / "proc/stat");
    return text ? StatsSampling::parseCoreLoadTicks(*text) : std::nullopt;
}

std::optional<std::uint64_t> LinuxSystemReadings::physicalMemoryBytes() const {
    const std::optional<std::string> text = readText(root_ / "proc/meminfo");
    return text ? StatsSampling::meminfoBytes(*text, "MemTotal") : std::nullopt;
}

std::optional<StatsSampling::VMStatistics> LinuxSystemReadings::vmStatistics() const {
    const std::optional<std::string> text = readText(root_ / "proc/meminfo");
    if (!text)
        return std::nullopt;
    // Stays 0 when there is no zram device or sys/block cannot be listed.
    std::uint64_t zram = 0;
    for (const auto& device : sortedEntries(root_ / "sys/block")) {
        if (!device.filename().string().starts_with("zram"))
            continue;
        // mm_stat: orig_data_size compr_data_size mem_used_total …
        const std::string stat = readText(device / "mm_stat").value_or("");
        std::size_t position = 0;
        // Each pass skips blanks and then one field, so two passes stop at the blank before the
        // third field. With "4096 74 12288 0" the position goes to 4, then to 7; the field then
        // starts at 8 and ends at 13, giving "12288". Empty or too short text ends at npos and the
        // device is skipped.
        for (int field = 0; field < 2 && position != std::string::npos; ++field) {
            position = stat.find_first_not_of(' ', position);
            position = position == std::string::npos ? position : stat.find(' ', position);
        }
        if (position == std::string::npos)
            continue;
        const std::size_t start = stat.find_first_not_of(' ', position);
        const std::size_t end = start == std::string::npos ? start : stat.find(' ', start);
        if (start == std::string::npos)
            continue;
        // When the third field is the last one, end is npos and the length is far too large, which
        // substr cuts to the rest of the text. A field that is not a number adds nothing.
        zram += KernelText::unsignedInteger(std::string_view(stat).substr(start, end - start)).value_or(0);
    }
    return StatsSampling::vmStatisticsFromMeminfo(*text, pageSize(), zram);
}

std::uint64_t LinuxSystemReadings::pageSize() const {
    const long size = sysconf(_SC_PAGESIZE);
    // sysconf reports failure as -1; it becomes 0 here instead of a huge unsigned number.
    return size > 0 ? static_cast<std::uint64_t>(size) : 0;
}

std::optional<SystemReadings::SwapUsage> LinuxSystemReadings::swapUsage() const {
    const std::optional<std::string> text = readText(root_ / "proc/meminfo");
    if (!text)
        return std::nullopt;
    const std::optional<std::uint64_t> total = StatsSampling::meminfoBytes(*text, "SwapTotal");
    const std::optional<std::uint64_t> free = StatsSampling::meminfoBytes(*text, "SwapFree");
    if (!total || !free)
        return std::nullopt;
    // The comparison guards the unsigned subtraction: 2048 total and 512 free give 1536 used,
    // while a free figure above the total gives 0 instead of wrapping. A machine without swap
    // reports 0 and 0, not an empty result.
    return SwapUsage{*total, *free < *total ? *total - *free : 0};
}

std::optional<std::int32_t> LinuxSystemReadings::memoryPressureLevel() const {
    const std::optional<std::string> text = readText(root_ / "proc/pressure/memory");
    return text ? StatsSampling::pressureLevelFromPSI(*text) : std::nullopt;
}

std::optional<StatsSampling::FileSystemStats>
LinuxSystemReadings::fileSystemStats(const std::string& path) const {
    // Joining an absolute path would replace root_ altogether, so the leading slash is removed
    // first: "/home" under "/tmp/tree" becomes "/tmp/tree/home".
    const std::filesystem::path full = root_ / std::filesystem::path(path).relative_path();
    struct statvfs info {};
    if (statvfs(full.c_str(), &info) != 0)
        return std::nullopt;
    // statvfs counts blocks in units of f_frsize, not f_bsize. f_bavail leaves out the blocks
    // reserved for privileged users.
    return StatsSampling::FileSystemStats{info.f_blocks, info.f_bavail, info.f_frsize};
}

std::optional<std::vector<StatsSampling::VolumeResources>> LinuxSystemReadings::mountedVolumes() const {
    const std::optional<std::string> text = readText(root_ / "proc/self/mountinfo");
    if (!text)
        return std::nullopt;

    // Labels by the device they name.
    std::map<std::filesystem::path, std::string> labels;
    for (const auto& link : sortedEntries(root_ / "dev/disk/by-label")) {
        std::error_code error;
        // The by-label entries are symbolic links. Resolving them gives the device node as the
        // key, and a dangling link is passed over.
        const std::filesystem::path device = std::filesystem::canonical(link, error);
        if (!error)
            labels.emplace(device, KernelFormats::decodeLabel(link.filename().string()));
    }

    std::vector<StatsSampling::VolumeResources> volumes;
    std::set<std::string> seen;
    for (const KernelFormats::MountEntry& mount : KernelFormats::parseMountInfo(*text)) {
        // A file system mounted twice (a bind mount) is one volume, listed where it came first.
        if (!seen.insert(mount.mountPoint).second)
            continue;
        StatsSampling::VolumeResources volume;
        volume.path = mount.mountPoint;
        volume.isBrowsable = isDeviceBacked(mount);
        // Such mounts stay in the list with just their path and the flag set. Leaving the loop
        // body here is what keeps statvfs away from them.
        if (!*volume.isBrowsable) {
            volumes.push_back(std::move(volume));
            continue;
        }
        // When statvfs fails, the volume is still listed, with both capacities unset. Otherwise
        // 1000 blocks of 4096 bytes become 4096000 bytes.
        if (const auto statistics = fileSystemStats(mount.mountPoint)) {
            volume.totalCapacity = static_cast<std::int64_t>(statistics->blocks * statistics->blockSize);
            volume.availableCapacityForImportantUsage =
                static_cast<std::int64_t>(statistics->blocksAvailable * statistics->blockSize);
        }
        std::error_code error;
        // The source may itself be a link, as under /dev/mapper, so it is resolved like the label
        // links; both then meet at the same device node.
        const std::filesystem::path source =
            std::filesystem::canonical(root_ / std::filesystem::path(mount.source).relative_path(), error);
        if (!error) {
            if (const auto label = labels.find(source); label != labels.end())
                volume.name = label->second;
        }
        // The major:minor entry is a link into the device tree, and its target is needed for the
        // parent step and the USB test below. The call sets error afresh, so a failed source
        // lookup above does not carry over.
        std::filesystem::path disk =
            std::filesystem::weakly_canonical(root_ / "sys/dev/block" / mount.device, error);
        if (!error) {
            // A partition's folder lies inside that of its disk, and the removable flag belongs to
            // the disk: from ".../sda/sda1" this steps up to ".../sda".
            if (std::filesystem::exists(disk / "partition"))
                disk = disk.parent_path();
            const std::optional<std::int64_t> removable = readInteger(disk / "removable");
            // USB disks often report themselves as not removable, so the resolved path must also
            // be free of a USB bus. Without a readable flag isInternal stays unset.
            if (removable)
                volume.isInternal = *removable == 0 && disk.string().find("/usb") == std::string::npos;
        }
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::optional<std::string> LinuxSystemReadings::displayReport() const {
    const std::vector<std::filesystem::path> cards = graphicsCards(root_);
    // No card at all gives an empty optional, whereas cards without PCI ids give an empty report.
    if (cards.empty())
        return std::nullopt;
    // The database is read once, before the loop, and shared by the cards. Having neither copy is
    // no error.
    std::optional<std::string> database = readText(root_ / "usr/share/misc/pci.ids");
    if (!database)
        database = readText(root_ / "usr/share/hwdata/pci.ids");
    std::string report;
    for (const auto& card : cards) {
        const std::string vendor = readWord(card / "device/vendor");
        const std::string device = readWord(card / "device/device");
        if (vendor.empty() || device.empty())
            continue;
        std::optional<std::string> name =
            database ? KernelFormats::pciDeviceName(*database, vendor, device) : std::nullopt;
        // Without a database entry the raw ids stand in, in the form "PCI 0x1234:0x5678".
        if (!name)
            name = "PCI " + vendor + ":" + device;
        report += "      Chipset Model: " + *name + "\n";
    }
    return report;
}

std::optional<double> LinuxSystemReadings::bootTime() const {
    const std::optional<std::string> text = readText(root_ / "proc/stat");
    if (!text)
        return std::nullopt;
    // The leading line break ties the match to the start of a line, and the 7 added below is the
    // length of this search text. The first line of the file could not match, but that one holds
    // the processor totals.
    const std::size_t at = text->find("\nbtime ");
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + 7;
    const std::size_t end = text->find('\n', start);
    // If the line is the last and has no line break, npos as the length takes the rest of the
    // text. The number is in seconds since the Unix epoch.
    const std::optional<std::int64_t> seconds = KernelText::integer(
        std::string_view(*text).substr(start, end == std::string::npos ? end : end - start));
    return seconds ? std::optional<double>(static_cast<double>(*seconds)) : std::nullopt;
}

int LinuxSystemReadings::processorCount() const {
    // This counts configured processors, including those switched off, whereas /proc/stat lists
    // those online. It can therefore exceed "hw.logicalcpu". A failed call gives 1, so the result
    // is never zero.
    const long count = sysconf(_SC_NPROCESSORS_CONF);
    return count > 0 ? static_cast<int>(count) : 1;
}

std::optional<std::pair<int, int>> LinuxSystemReadings::performanceLevels() const {
    // Hybrid Intel processors list their two kinds of cores.
    const auto core = readText(root_ / "sys/devices/cpu_core/cpus");
    const auto atom = readText(root_ / "sys/devices/cpu_atom/cpus");
    // Once both lists exist they settle the matter: if they do not parse or hybridLevels turns
    // them down, the answer is empty and the capacities below are not consulted. The returned pair
    // holds performance first, although hybridLevels takes the efficiency list first.
    if (core && atom) {
        const auto performance = KernelFormats::parseCPUList(*core);
        const auto efficiency = KernelFormats::parseCPUList(*atom);
        if (performance && efficiency)
            if (const auto levels = KernelFormats::hybridLevels(*efficiency, *performance))
                return std::pair{levels->performance, levels->efficiency};
        return std::nullopt;
    }
    // ARM processors tell each core's relative capacity.
    std::vector<std::pair<int, std::int64_t>> capacities;
    // Processors without a readable cpu_capacity are left out, so on machines that lack the file
    // the list stays empty and no levels are reported.
    for (const auto& [number, folder] : numberedFiles(root_ / "sys/devices/system/cpu", "cpu", "")) {
        if (const auto capacity = readInteger(folder / "cpu_capacity"))
            capacities.emplace_back(number, *capacity);
    }
    std::set<std::int64_t> distinct;
    for (const auto& [number, capacity] : capacities)
        distinct.insert(capacity);
    // Exactly two capacities are needed to name two levels. Three kinds of cores, say 400, 800 and
    // 1024, are reported as no levels.
    if (capacities.empty() || distinct.size() != 2)
        return std::nullopt;
    std::vector<int> efficiency;
    std::vector<int> performance;
    // The set is ordered, so its first element is the smaller capacity: of 400 and 1024, the
    // processors with 400 go to the efficiency list.
    for (const auto& [number, capacity] : capacities)
        (capacity == *distinct.begin() ? efficiency : performance).push_back(number);
    if (const auto levels = KernelFormats::hybridLevels(efficiency, performance))
        return std::pair{levels->performance, levels->efficiency};
    return std::nullopt;
}

std::optional<std::int64_t> LinuxSystemReadings::sysctlInteger(const std::string& name) const {
    // Answered before the levels are looked up, so it also works on processors with a single kind
    // of core.
    if (name == "hw.logicalcpu") {
        const auto ticks = processorLoadTicks();
        return ticks ? std::optional<std::int64_t>(static_cast<std::int64_t>(ticks->size())) : std::nullopt;
    }
    if (!name.starts_with("hw."))
        return std::nullopt;
    // The topology files are read again on each call that gets here; nothing is cached. Without
    // two levels even the count of levels is unknown rather than 1.
    const auto levels = performanceLevels();
    if (!levels)
        return std::nullopt;
    if (name == "hw.nperflevels")
        return 2;
    if (name == "hw.perflevel0.logicalcpu")
        return levels->first;
    if (name == "hw.perflevel1.logicalcpu")
        return levels->second;
    return std::nullopt;
}

std::optional<std::string> LinuxSystemReadings::sysctlText(const std::string& name) const {
    // The names depend on the same levels as the counts in sysctlInteger, so a level has a name
    // when it has a count.
    if (name == "hw.perflevel0.name" && performanceLevels())
        return "Performance";
    if (name == "hw.perflevel1.name" && performanceLevels())
        return "Efficiency";
    return std::nullopt;
}

std::optional<std::vector<ThermalSensorService>> LinuxSystemReadings::thermalSensors() const {
    std::error_code error;
    // Separates a system without the hwmon class, which gives an empty optional, from one whose
    // monitors offer no sensors, which gives an empty list.
    if (!std::filesystem::is_directory(root_ / "sys/class/hwmon", error))
        return std::nullopt;
    std::vector<ThermalSensorService> sensors;
    for (const auto& monitor : monitorFolders(root_)) {
        const std::string chip = readWord(monitor / "name");
        if (KernelFormats::isSkippedMonitor(chip))
            continue;
        for (const auto& [number, input] : numberedFiles(monitor, "temp", "_input")) {
            std::string label = readWord(monitor / ("temp" + std::to_string(number) + "_label"));
            // Drivers need not label their inputs; temp3_input without a label file is called
            // "temp3".
            if (label.empty())
                label = "temp" + std::to_string(number);
            // The full path of the input file travels along as the source, which lets
            // sensorTemperature read it without searching again.
            sensors.push_back({KernelFormats::hwmonSensorName(chip, label), input.string()});
        }
    }
    return sensors;
}

std::optional<double> LinuxSystemReadings::sensorTemperature(const ThermalSensorService& sensor) const {
    const std::optional<std::int64_t> millidegrees = readInteger(sensor.source);
    if (!millidegrees)
        return std::nullopt;
    // The kernel gives thousandths of a degree: 45500 becomes 45.5.
    return static_cast<double>(*millidegrees) / 1000.0;
}

std::vector<double> LinuxSystemReadings::fanSpeeds() const {
    std::vector<double> speeds;
    for (const auto& monitor : monitorFolders(root_)) {
        if (KernelFormats::isSkippedMonitor(readWord(monitor / "name")))
            continue;
        for (const auto& [number, input] : numberedFiles(monitor, "fan", "_input")) {
            // A fan at 0 RPM is kept, since standing still is a valid reading; unreadable and
            // negative values are dropped, so positions in the result need not match fan numbers.
            if (const auto rpm = readInteger(input); rpm && *rpm >= 0)
                speeds.push_back(static_cast<double>(*rpm));
        }
    }
    return speeds;
}

std::optional<std::string> LinuxSystemReadings::findAccelerator() const {
    for (const auto& card : graphicsCards(root_)) {
        const std::filesystem::path busy = card / "device/gpu_busy_percent";
        // Readability is the test for support: the first card whose file yields an integer is
        // chosen, and its value is discarded here.
        if (readInteger(busy))
            return busy.string();
    }
    return std::nullopt;
}

std::optional<PropertyValue::Dictionary>
LinuxSystemReadings::acceleratorStatistics(const std::string& accelerator) const {
    // The string is the path from findAccelerator. It is read anew for each sample, and a file
    // that has gone gives an empty result.
    const std::optional<std::int64_t> busy = readInteger(accelerator);
    if (!busy)
        return std::nullopt;
    return PropertyValue::Dictionary{{"Device Utilization %", PropertyValue(*busy)}};
}

std::optional<std::filesystem::path> LinuxSystemReadings::batteryFolder() const {
    for (const auto& supply : sortedEntries(root_ / "sys/class/power_supply")) {
        // Scope "Device" marks the battery of a peripheral such as a wireless mouse, which does
        // not power this machine.
        if (readWord(supply / "type") != "Battery" || readWord(supply / "scope") == "Device")
            continue;
        // An absent present file gives an empty optional, which does not equal 0, so the battery
        // is kept; an explicit 0 means an empty bay.
        if (readInteger(supply / "present") == 0)
            continue;
        return supply;
    }
    return std::nullopt;
}

std::optional<PropertyValue::Dictionary> LinuxSystemReadings::powerSourceDescription() const {
    const std::optional<std::filesystem::path> folder = batteryFolder();
    if (!folder)
        return std::nullopt;
    PowerSupplyFiles files;
    for (const std::string_view name : powerSupplyChargeFiles) {
        if (std::optional<std::string> text = readText(*folder / name))
            files.emplace(name, std::move(*text));
    }
    PropertyValue::Dictionary description;
    // When the counters cannot be worked out, the two capacities are left out and the rest of the
    // description is still built.
    if (const std::optional<BatteryCounters> counters = batteryCounters(files)) {
        description.emplace("Current Capacity", PropertyValue(counters->now));
        description.emplace("Max Capacity", PropertyValue(counters->full));
    }
    const std::string status = readWord(*folder / "status");
    bool anyMains = false;
    bool mainsOnline = false;
    for (const auto& supply : sortedEntries(root_ / "sys/class/power_supply")) {
        const std::string type = readWord(supply / "type");
        if (type != "Mains" && type != "USB")
            continue;
        anyMains = true;
        // One online supply is enough: a mains adapter at 0 and a USB supply at 1 count as AC
        // power. A supply without a readable online file counts as offline.
        mainsOnline = mainsOnline || readInteger(supply / "online") == 1;
    }
    // Without a mains supply to ask, the battery's own status tells; without either, nothing does.
    if (anyMains || !status.empty()) {
        const bool onBattery = anyMains ? !mainsOnline : status == "Discharging";
        description.emplace("Power Source State", PropertyValue(onBattery ? "Battery Power" : "AC Power"));
    }
    // Other states, such as "Full" or "Not charging", and an unreadable status count as not
    // charging.
    const bool charging = status == "Charging";
    description.emplace("Is Charging", PropertyValue(charging));

    // Minutes from the energy and power counters, else the charge and current counters.
    std::optional<std::int64_t> now = readInteger(*folder / "energy_now");
    std::optional<std::int64_t> full = readInteger(*folder / "energy_full");
    std::optional<std::int64_t> rate = readInteger(*folder / "power_now");
    // The three counters are replaced together, because energy and power use different units from
    // charge and current. Within either set the units cancel to hours. A missing full counter
    // alone does not cause the switch.
    if (!now || !rate) {
        now = readInteger(*folder / "charge_now");
        full = readInteger(*folder / "charge_full");
        rate = readInteger(*folder / "current_now");
    }
    if (now && rate) {
        // Some drivers give the rate a negative sign while discharging; the direction is taken
        // from the status instead.
        const std::int64_t power = *rate < 0 ? -*rate : *rate;
        std::int64_t minutes = -1;
        if (power > 0) {
            // Charging with 50000000 full, 30000000 now and a rate of 20000000 leaves 20000000, or
            // 60 minutes; discharging from the same level takes 90. The lower limit of 0 covers a
            // counter that has risen above full. Without a full counter the charging time stays
            // -1.
            const std::int64_t amount =
                charging ? (full ? std::max<std::int64_t>(*full - *now, 0) : -1) : *now;
            // Multiplying before dividing keeps the minutes that whole hours would lose.
            minutes = amount < 0 ? -1 : amount * 60 / power;
        }
        // One of the two keys is set, chosen by the charging flag, so a full battery on mains has
        // its figure under "Time to Empty". An unknown time appears as -1, while missing counters
        // leave the key out.
        description.emplace(charging ? "Time to Full Charge" : "Time to Empty", PropertyValue(minutes));
    }
    const std::string health = readWord(*folder / "health");
    // The key is present for a reported condition other than "Good"; its absence also covers
    // batteries that report no health at all.
    if (!health.empty() && health != "Good")
        description.emplace("BatteryHealthCondition", PropertyValue(health));
    return description;
}

std::optional<std::string> LinuxSystemReadings::findBatteryService() const {
    const std::optional<std::filesystem::path> folder = batteryFolder();
    return folder ? std::optional<std::string>(folder->string()) : std::nullopt;
}

std::optional<PropertyValue> LinuxSystemReadings::batteryServiceProperty(const std::string& service,
                                                                         std::string_view key) const {
    // The service is the folder path that findBatteryService returned, root included.
    const std::filesystem::path folder(service);
    // Energy is preferred, as in the time estimate above. The unit of the result depends on which
    // file answered, so the two capacities compare meaningfully when both came from the same kind
    // of counter.
    const auto energyElseCharge = [&](const char* energy,
                                      const char* charge) -> std::optional<PropertyValue> {
        if (const auto value = readInteger(folder / energy))
            return PropertyValue(*value);
        if (const auto value = readInteger(folder / charge))
            return PropertyValue(*value);
        return std::nullopt;
    };
    if (key == "DesignCapacity")
        return energyElseCharge("energy_full_design", "charge_full_design");
    if (key == "NominalChargeCapacity")
        return energyElseCharge("energy_full", "charge_full");
    // A count of 0 or an unreadable file falls through to the empty result at the end, as an
    // unknown key does.
    if (key == "CycleCount") {
        // Many firmwares report 0 when they do not count.
        if (const auto cycles = readInteger(folder / "cycle_count"); cycles && *cycles > 0)
            return PropertyValue(*cycles);
    }
    return std::nullopt;
}

} // namespace corvella::host
