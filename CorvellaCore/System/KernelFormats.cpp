/*
 * Reads text formats of the Linux kernel and its companions: the mount table, escaped volume
 * labels, the PCI id list and processor lists; it also names hardware sensors. The caller passes
 * in text already read, and no state is kept. A malformed line of the mount table is skipped
 * alone, while one bad part makes a whole processor list absent. The helpers work on views into
 * the caller's text, and the results are copied out of it.
 */
#include "CorvellaCore/System/KernelFormats.h"

#include "CorvellaCore/System/KernelText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace corvella::KernelFormats {

namespace {

// Empty pieces are kept, so "a,,b" gives three and an empty text gives one. parseMountInfo drops
// them itself, while parseCPUList relies on them to reject a stray comma.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return parts;
}

// The mount table writes blanks and backslashes as a backslash and three octal digits: "\040" is 0
// × 64 + 4 × 8 + 0 = 32, a space. A backslash without three such digits after it is copied as it
// stands.
std::string decodeOctal(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string_view digits = field.substr(i + 1, 3);
            if (digits.size() == 3 &&
                std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                out.push_back(
                    static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Brings an id such as "0x10DE" to the form "10de" that the PCI list uses. Other characters pass
// unchecked; pciDeviceName tests only the length.
std::string lowerHexId(std::string_view id) {
    id = KernelText::trimmed(id);
    if (id.starts_with("0x") || id.starts_with("0X"))
        id.remove_prefix(2);
    std::string out;
    for (char c : id)
        out.push_back(static_cast<char>(c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c));
    return out;
}

} // namespace

std::vector<MountEntry> parseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    for (std::string_view line : split(text, '\n')) {
        std::vector<std::string_view> fields;
        for (std::string_view field : split(line, ' '))
            if (!field.empty())
                fields.push_back(field);
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        // The number of optional fields varies, so the lone "-" is the anchor for what follows it.
        // Six fields must stand before it and at least two after it. "29 1 8:2 / /mnt rw - ext4
        // /dev/sda2 rw" gives 8:2, /mnt, ext4 and /dev/sda2.
        if (fields.size() < 7 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3)
            continue;
        mounts.push_back({std::string(fields[2]), decodeOctal(fields[4]), decodeOctal(*(dash + 1)),
                          decodeOctal(*(dash + 2))});
    }
    return mounts;
}

std::string decodeLabel(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // The bounds test comes first so that the three later reads stay inside the name.
        // "My\x20Disk" gives 2 × 16 + 0 = 32 and so "My Disk"; an incomplete escape is copied
        // unchanged.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && hexDigit(name[i + 2]) >= 0 &&
            hexDigit(name[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexDigit(name[i + 2]) * 16 + hexDigit(name[i + 3])));
            i += 3;
            continue;
        }
        out.push_back(name[i]);
    }
    return out;
}

// Goes through the list once. Vendor lines start at the margin, device lines have one tab and
// subsystem lines two, and a device belongs to the vendor above it, so device lines count only
// after the wanted vendor is found.
std::optional<std::string> pciDeviceName(std::string_view pciIds, std::string_view vendorId,
                                         std::string_view deviceId) {
    const std::string vendor = lowerHexId(vendorId);
    const std::string device = lowerHexId(deviceId);
    if (vendor.size() != 4 || device.size() != 4)
        return std::nullopt;
    std::optional<std::string> vendorName;
    for (std::string_view line : split(pciIds, '\n')) {
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() != '\t') {
            if (vendorName)
                break; // the next vendor: the device is not listed
            if (line.size() > 6 && line.substr(0, 4) == vendor && line[4] == ' ') {
                std::string name(KernelText::trimmed(line.substr(5)));
                // A bracketed short name reads better than the company's full name.
                const std::size_t open = name.rfind('[');
                const std::size_t close = name.rfind(']');
                // A name like "Example Corporation [Example]" becomes "Example"; empty brackets
                // leave the full name.
                if (open != std::string::npos && close != std::string::npos && close > open + 1)
                    name = name.substr(open + 1, close - open - 1);
                vendorName = std::move(name);
            }
            continue;
        }
        // A device line is a tab, four digits, two spaces and the name, so fewer than seven
        // characters cannot hold one. A second tab marks a subsystem, whose id must not be taken
        // for a device's.
        if (!vendorName || line.size() < 7 || line[1] == '\t')
            continue;
        if (line.substr(1, 4) == device && line[5] == ' ')
            return *vendorName + " " + std::string(KernelText::trimmed(line.substr(6)));
    }
    // The vendor alone still gives a usable name, such as "Example device 0abc".
    if (vendorName)
        return *vendorName + " device " + device;
    return std::nullopt;
}

// "0-3,8" gives 0, 1, 2, 3, 8. Blank text is a valid empty list, which callers must tell apart
// from the absent result for malformed text.
std::optional<std::vector<int>> parseCPUList(std::string_view text) {
    text = KernelText::trimmed(text);
    std::vector<int> cpus;
    if (text.empty())
        return cpus;
    for (std::string_view part : split(text, ',')) {
        const std::size_t dash = part.find('-');
        const auto number = [](std::string_view digits) -> std::optional<int> {
            int value = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The `end` test refuses trailing characters, as in "3x", which from_chars alone would
            // accept. The upper bound limits how many entries a single range can add.
            if (error != std::errc() || end != digits.data() + digits.size() || value < 0 || value > 65535)
                return std::nullopt;
            return value;
        };
        const std::optional<int> first = number(part.substr(0, dash));
        const std::optional<int> last =
            dash == std::string_view::npos ? first : number(part.substr(dash + 1));
        // One unreadable part or a reversed range such as "5-2" discards the whole list, so no
        // partial list is returned.
        if (!first || !last || *last < *first)
            return std::nullopt;
        for (int cpu = *first; cpu <= *last; ++cpu)
            cpus.push_back(cpu);
    }
    return cpus;
}

std::optional<HybridLevels> hybridLevels(const std::vector<int>& efficiency,
                                         const std::vector<int>& performance) {
    if (efficiency.empty() || performance.empty())
        return std::nullopt;
    // The efficiency processors must be exactly 0, 1, 2 … and the performance ones must follow
    // without a gap, the order in which CPUTopology hands out its labels. {0, 1} and {2, 3, 4, 5}
    // give 4 performance and 2 efficiency processors; any other numbering gives nothing, as labels
    // would land on the wrong cores.
    for (std::size_t i = 0; i < efficiency.size(); ++i)
        if (efficiency[i] != static_cast<int>(i))
            return std::nullopt;
    for (std::size_t i = 0; i < performance.size(); ++i)
        if (performance[i] != static_cast<int>(efficiency.size() + i))
            return std::nullopt;
    return HybridLevels{static_cast<int>(performance.size()), static_cast<int>(efficiency.size())};
}

// The chip's own name always stays in the result, so "coretemp" with the label "Core 0" becomes
// "CPU coretemp Core 0", and an unknown chip simply gets no prefix.
std::string hwmonSensorName(std::string_view chip, std::string_view label) {
    constexpr std::array<std::string_view, 4> processorChips = {"coretemp", "k10temp", "zenpower",
                                                                "cpu_thermal"};
    constexpr std::array<std::string_view, 5> graphicsChips = {"amdgpu", "radeon", "nouveau", "i915", "xe"};
    std::string name;
    if (std::find(processorChips.begin(), processorChips.end(), chip) != processorChips.end())
        name = "CPU ";
    else if (std::find(graphicsChips.begin(), graphicsChips.end(), chip) != graphicsChips.end())
        name = "GPU ";
    else if (chip.starts_with("BAT"))
        name = "Battery ";
    name += chip;
    if (!label.empty()) {
        name += ' ';
        name += label;
    }
    return name;
}

// drivetemp is the kernel driver that reports disk temperatures; the match is exact.
bool isSkippedMonitor(std::string_view chip) {
    return chip == "drivetemp";
}

} // namespace corvella::KernelFormats
