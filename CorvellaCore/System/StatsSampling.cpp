/*
 * Turns raw host readings, such as kernel text, tick counters, page counts and sensor values, into
 * the figures of a statistics reading. Nothing is kept between calls, so the caller has to hold
 * the ticks from parseCoreLoadTicks and hand them back to cpuLoad as `previous` next time. On the
 * memory side vmStatisticsFromMeminfo produces page counts that memoryFromVm turns into MiB, and
 * both need the same page size. Input that is missing or unreadable ends as an absent value, a
 * zero or a skipped entry, not as an error.
 */
#include "CorvellaCore/System/StatsSampling.h"

#include "CorvellaCore/System/KernelText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace corvella::StatsSampling {

namespace {

// The views point into `text`, so they are valid only as long as its storage. Empty lines inside
// are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> result;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        result.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return result;
}

// Runs of spaces and tabs count as one separator, so callers can index columns without meeting
// empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> result;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave `start` at the end of the line; without this test they would add
        // an empty word.
        if (i > start)
            result.push_back(line.substr(start, i - start));
    }
    return result;
}

// A carriage return is cut only at the back, where text with CRLF line ends leaves one after
// lines() has split it.
std::string_view trimSpacesAndTabs(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

CPUUsage cpuLoad(const std::optional<std::vector<CoreLoadTicks>>& previous,
                 const std::vector<CoreLoadTicks>& now) {
    CPUUsage usage;
    // Processors are paired by index, so a different count leaves nothing to compare. `measured`
    // stays false, which tells these zeros from a truly idle machine.
    if (!previous || previous->size() != now.size()) {
        usage.cores.assign(now.size(), 0.0);
        return usage;
    }
    double busySum = 0;
    double totalSum = 0;
    for (std::size_t i = 0; i < now.size(); ++i) {
        const CoreLoadTicks& a = (*previous)[i];
        const CoreLoadTicks& b = now[i];
        // Unsigned 32-bit differences wrap, so a counter that passed 2^32 still gives its increase.
        const double busy = static_cast<double>(static_cast<std::uint32_t>(b.user - a.user)) +
                            static_cast<double>(static_cast<std::uint32_t>(b.system - a.system)) +
                            static_cast<double>(static_cast<std::uint32_t>(b.nice - a.nice));
        const double total = busy + static_cast<double>(static_cast<std::uint32_t>(b.idle - a.idle));
        // Two readings with the same counters give a total of 0, and the test keeps 0/0 from
        // putting NaN in the list. With busy ticks up by 40 and idle by 60, the figure is 40.
        usage.cores.push_back(total > 0 ? busy / total * 100.0 : 0.0);
        busySum += busy;
        totalSum += total;
    }
    // Weighted by ticks rather than averaged over processors: 10 busy of 100 and 90 busy of 300
    // give 100 of 400, so 25 %, where the mean of 10 % and 30 % would be 20 %.
    usage.percent = totalSum > 0 ? busySum / totalSum * 100.0 : 0.0;
    usage.measured = true;
    return usage;
}

std::optional<std::vector<CoreLoadTicks>> parseCoreLoadTicks(std::string_view procStat) {
    std::vector<CoreLoadTicks> cores;
    for (std::string_view line : lines(procStat)) {
        const std::vector<std::string_view> fields = words(line);
        // The bare "cpu" label, three characters long, is the sum over all processors and would
        // count as an extra core. Five fields are the label plus user, nice, system and idle, the
        // least a usable line has.
        if (fields.size() < 5 || !fields[0].starts_with("cpu") || fields[0].size() == 3)
            continue;
        std::uint64_t values[8] = {};
        bool readable = true;
        // Columns a line lacks stay 0. Reading stops after steal because the guest columns that
        // follow are already included by the kernel in user and nice, and adding them would count
        // that time twice.
        for (std::size_t i = 1; i < fields.size() && i <= 8; ++i) {
            const std::optional<std::uint64_t> value = KernelText::unsignedInteger(fields[i]);
            if (!value) {
                readable = false;
                break;
            }
            values[i - 1] = *value;
        }
        if (!readable)
            continue;
        // user nice system idle iowait irq softirq steal
        cores.push_back({static_cast<std::uint32_t>(values[0]),
                         static_cast<std::uint32_t>(values[2] + values[5] + values[6] + values[7]),
                         static_cast<std::uint32_t>(values[3] + values[4]),
                         static_cast<std::uint32_t>(values[1])});
    }
    if (cores.empty())
        return std::nullopt;
    return cores;
}

MemoryUsage memoryFromVm(std::uint64_t physicalBytes, const std::optional<VMStatistics>& statistics,
                         std::uint64_t pageSize) {
    MemoryUsage usage;
    usage.total = physicalBytes >> 20;
    if (!statistics)
        return usage;
    const std::uint64_t page = pageSize == 0 ? 4096 : pageSize;
    // The counts are unsigned, so subtracting a larger purgeable count would wrap to a huge
    // figure.
    const std::uint64_t appPages = statistics->purgeablePages < statistics->internalPages
                                       ? statistics->internalPages - statistics->purgeablePages
                                       : statistics->internalPages;
    // Multiplying before the shift keeps pages that do not fill a MiB until the end: 300 pages of
    // 4096 bytes are 1228800 bytes, which gives 1.
    const auto mib = [page](std::uint64_t pages) { return (pages * page) >> 20; };
    usage.app = mib(appPages);
    usage.wired = mib(statistics->wiredPages);
    usage.compressed = mib(statistics->compressorPages);
    usage.cached = mib(statistics->externalPages + statistics->purgeablePages);
    // Adding the parts after rounding makes the three fields sum exactly to `used`.
    usage.used = usage.app + usage.wired + usage.compressed;
    return usage;
}

// The whole text before the colon has to equal `key`, so "Cached" does not match the "SwapCached"
// line. The first matching line decides: if its value is missing or unreadable, the result is
// absent and no later line is tried.
std::optional<std::uint64_t> meminfoBytes(std::string_view procMeminfo, std::string_view key) {
    for (std::string_view line : lines(procMeminfo)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || line.substr(0, colon) != key)
            continue;
        const std::vector<std::string_view> fields = words(line.substr(colon + 1));
        if (fields.empty())
            return std::nullopt;
        const std::optional<std::uint64_t> value = KernelText::unsignedInteger(fields[0]);
        if (!value)
            return std::nullopt;
        const std::uint64_t factor = fields.size() > 1 && fields[1] == "kB" ? 1024 : 1;
        // Checked before multiplying, since an unsigned product past 64 bits would wrap to a
        // small, believable value.
        if (*value > UINT64_MAX / factor)
            return std::nullopt;
        return *value * factor;
    }
    return std::nullopt;
}

std::optional<VMStatistics> vmStatisticsFromMeminfo(std::string_view procMeminfo, std::uint64_t pageSize,
                                                    std::uint64_t compressedSwapBytes) {
    // The only counter that is required; those read through `value` below count as 0 when missing.
    const std::optional<std::uint64_t> anon = meminfoBytes(procMeminfo, "AnonPages");
    if (!anon)
        return std::nullopt;
    const std::uint64_t page = pageSize == 0 ? 4096 : pageSize;
    const auto value = [&](std::string_view key) { return meminfoBytes(procMeminfo, key).value_or(0); };
    const std::uint64_t wired =
        value("Unevictable") + value("KernelStack") + value("PageTables") + value("SUnreclaim");
    const std::optional<std::uint64_t> zswap = meminfoBytes(procMeminfo, "Zswap");
    // A Zswap figure of 0 is treated like a missing one, so the compressed-swap device's use is
    // taken then too.
    const std::uint64_t compressor = zswap && *zswap > 0 ? *zswap : compressedSwapBytes;
    const std::uint64_t cachedShared = value("Cached");
    const std::uint64_t shared = value("Shmem");
    // The kernel counts shared memory within Cached although no file backs it, so it is taken out
    // here. The comparison keeps the unsigned difference from wrapping when Shmem is the larger.
    const std::uint64_t external = (cachedShared > shared ? cachedShared - shared : 0) + value("Buffers");
    // The values follow the field order of VMStatistics, with 0 for purgeable. An AnonPages of
    // 2048 kB is 2097152 bytes, or 512 pages of 4096, which memoryFromVm turns back into 2 MiB.
    return VMStatistics{*anon / page, 0, wired / page, compressor / page, external / page};
}

DiskUsage diskFromStatfs(const std::optional<FileSystemStats>& statistics) {
    if (!statistics)
        return {};
    constexpr double gib = 1024.0 * 1024.0 * 1024.0;
    const double size = static_cast<double>(statistics->blockSize);
    const double blocks = static_cast<double>(statistics->blocks);
    // Available blocks above the count (a file system that reserves nothing and reports oddly)
    // would give a negative use; take it as nothing used.
    const double available = std::min(static_cast<double>(statistics->blocksAvailable), blocks);
    // Worked in doubles, so blocks times size cannot overflow 64 bits. With 262144 blocks of 4096
    // bytes and 65536 available, the result is 0.75 used of 1.
    return {(blocks - available) * size / gib, blocks * size / gib};
}

std::vector<VolumeUsage> volumesFrom(const std::vector<VolumeResources>& volumes) {
    std::vector<VolumeUsage> result;
    for (const VolumeResources& volume : volumes) {
        // A volume whose browsability the host could not tell is left out as well.
        if (!volume.isBrowsable.value_or(false))
            continue;
        // Dropping sizes of 0 or less also keeps the cast to unsigned below from turning a
        // negative one into a huge capacity.
        if (!volume.totalCapacity || *volume.totalCapacity <= 0)
            continue;
        std::string name;
        if (volume.name) {
            name = *volume.name;
        } else {
            std::string_view path = volume.path;
            // Trailing slashes would leave an empty last component. "/Volumes/Data/" becomes
            // "Data", while the root keeps its single slash and is named "/".
            while (path.size() > 1 && path.back() == '/')
                path.remove_suffix(1);
            const std::size_t slash = path.rfind('/');
            name = std::string(slash == std::string_view::npos || path.size() == 1 ? path
                                                                                   : path.substr(slash + 1));
        }
        const std::int64_t available = volume.availableCapacityForImportantUsage.value_or(0);
        result.push_back({volume.path, std::move(name), static_cast<std::uint64_t>(*volume.totalCapacity),
                          available >= 1 ? static_cast<std::uint64_t>(available) : 0,
                          volume.isInternal.value_or(false)});
    }
    // Being stable, the sort leaves volumes with equal paths in the order they were given.
    std::stable_sort(result.begin(), result.end(), [](const VolumeUsage& a, const VolumeUsage& b) {
        if (a.isInternal != b.isInternal)
            return a.isInternal;
        return a.path < b.path;
    });
    return result;
}

std::optional<std::string> parseChipsetModel(std::string_view displayReport) {
    constexpr std::string_view prefix = "Chipset Model:";
    for (std::string_view line : lines(displayReport)) {
        const std::string_view trimmed = trimSpacesAndTabs(line);
        if (!trimmed.starts_with(prefix))
            continue;
        // With nothing after the prefix this is an empty string, not an absent value.
        return std::string(trimSpacesAndTabs(trimmed.substr(prefix.size())));
    }
    return std::nullopt;
}

std::optional<double> cpuTempFrom(const std::vector<TemperatureReading>& readings,
                                  const std::vector<std::string>& candidateKeys, const KeyReader& readKey) {
    if (const std::optional<double> sensor = hottest(readings, TemperatureReading::Category::cpu))
        return sensor;
    // Calling an empty std::function throws, so a missing reader has to end the search here.
    if (!readKey)
        return std::nullopt;
    // The order of the keys is their priority. A reading of 0 or below, or one that is not finite,
    // passes the search on to the next key.
    for (const std::string& key : candidateKeys) {
        const std::optional<double> value = readKey(key);
        if (value && std::isfinite(*value) && *value > 0)
            return value;
    }
    return std::nullopt;
}

std::vector<double> fanRPMs(const KeyReader& readKey) {
    if (!readKey)
        return {};
    const std::optional<double> count = readKey("FNum");
    // A count that is not a number, or beyond any machine's fans, is no count: converting an
    // unbounded double would be undefined, and a huge one would mean as many controller calls.
    if (!count || !std::isfinite(*count))
        return {};
    const double whole = std::trunc(*count);
    if (whole < 0 || whole > maxFanCount)
        return {};
    std::vector<double> speeds;
    for (int i = 0; i < static_cast<int>(whole); ++i) {
        // Keys run from "F0Ac" upwards. A fan left out closes the gap, so a position in the result
        // is not a fan number: with a count of 3 and "F1Ac" unreadable, the second speed is that
        // of "F2Ac".
        const std::optional<double> speed = readKey("F" + std::to_string(i) + "Ac");
        if (speed && std::isfinite(*speed) && *speed >= 0)
            speeds.push_back(*speed);
    }
    return speeds;
}

std::vector<double> plausibleFanSpeeds(const std::vector<double>& speeds) {
    std::vector<double> kept;
    for (double speed : speeds)
        if (std::isfinite(speed) && speed >= 0)
            kept.push_back(speed);
    return kept;
}

std::uint64_t uptimeSecs(double bootSeconds, double nowSeconds) {
    const double seconds = nowSeconds - bootSeconds;
    // Written as a negated comparison so that a NaN difference, for which every ordering test is
    // false, also gives 0.
    if (!(seconds > 0) || !std::isfinite(seconds))
        return 0;
    // Just under 2^64, about 1.845e19; converting a double beyond the target's range is undefined.
    if (seconds >= 1.8e19)
        return 0;
    return static_cast<std::uint64_t>(std::floor(seconds));
}

std::optional<std::int32_t> pressureLevelFromPSI(std::string_view text) {
    std::optional<double> some;
    std::optional<double> full;
    for (std::string_view line : lines(text)) {
        const std::vector<std::string_view> fields = words(line);
        if (fields.size() < 2)
            continue;
        for (std::size_t i = 1; i < fields.size(); ++i) {
            if (!fields[i].starts_with("avg10="))
                continue;
            const std::string_view number = fields[i].substr(6);
            double value = 0;
            const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
            // The entire rest of the field has to be a finite number; otherwise it is skipped and
            // the share stays as it was.
            if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value))
                continue;
            if (fields[0] == "some")
                some = value;
            if (fields[0] == "full")
                full = value;
        }
    }
    // A "full" line alone is not enough for a level.
    if (!some)
        return std::nullopt;
    // These thresholds are ours: the kernel reports stall shares, not levels.
    if (full && *full >= 10)
        return 4;
    // Reached only when "full" is missing or under 10, so the higher level wins: "some" at 25 with
    // "full" at 3 gives 2, and with "full" at 12 it gives 4.
    if (*some >= 10)
        return 2;
    return 1;
}

} // namespace corvella::StatsSampling
