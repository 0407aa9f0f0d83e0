#include "CorvellaApp/System/LightStatsSampler.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

namespace corvella {

namespace {

std::optional<std::string> readText(const std::filesystem::path& path) {
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

std::string trimmed(std::string text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
    while (!text.empty() && isSpace(text.back()))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && isSpace(text[start]))
        ++start;
    return text.substr(start);
}

template <typename T> std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> readInteger(const std::filesystem::path& path) {
    const std::optional<std::string> text = readText(path);
    if (!text)
        return std::nullopt;
    return parseNumber<std::int64_t>(trimmed(*text));
}

std::vector<std::filesystem::path> sortedEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Millidegrees to degrees, for a sensor value in a plausible range.
std::optional<double> celsiusFromMilli(std::optional<std::int64_t> milli) {
    if (!milli || *milli <= -50'000 || *milli >= 200'000)
        return std::nullopt;
    return static_cast<double>(*milli) / 1000.0;
}

} // namespace

LightStatsSampler::LightStatsSampler(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<LightStatsSampler::CpuTicks> LightStatsSampler::parseProcStat(const std::string& text) {
    std::vector<CpuTicks> result;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("cpu"))
            continue;
        std::istringstream fields(line);
        std::string label;
        fields >> label;
        // user nice system idle iowait irq softirq steal; guest time is already inside user.
        std::uint64_t values[8] = {};
        std::size_t count = 0;
        std::string field;
        while (count < 8 && fields >> field) {
            const std::optional<std::uint64_t> value = parseNumber<std::uint64_t>(field);
            if (!value)
                break;
            values[count++] = *value;
        }
        if (count < 4)
            continue;
        CpuTicks ticks;
        for (std::size_t i = 0; i < count; ++i)
            ticks.total += values[i];
        const std::uint64_t idle = values[3] + (count > 4 ? values[4] : 0);
        ticks.busy = ticks.total - idle;
        result.push_back(ticks);
    }
    return result;
}

double LightStatsSampler::loadPercent(const CpuTicks& previous, const CpuTicks& current) {
    if (current.total <= previous.total || current.busy < previous.busy)
        return 0;
    const double total = static_cast<double>(current.total - previous.total);
    const double busy = static_cast<double>(current.busy - previous.busy);
    return std::clamp(busy / total * 100.0, 0.0, 100.0);
}

std::optional<LightStatsSampler::Memory> LightStatsSampler::parseMemInfo(const std::string& text) {
    std::optional<std::uint64_t> totalKB;
    std::optional<std::uint64_t> availableKB;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string key;
        std::string value;
        fields >> key >> value;
        if (key == "MemTotal:")
            totalKB = parseNumber<std::uint64_t>(value);
        else if (key == "MemAvailable:")
            availableKB = parseNumber<std::uint64_t>(value);
    }
    if (!totalKB)
        return std::nullopt;
    const std::uint64_t available = std::min(availableKB.value_or(*totalKB), *totalKB);
    return Memory{(*totalKB - available) >> 10, *totalKB >> 10};
}

SystemStats LightStatsSampler::snapshot() {
    SystemStats stats;
    readCpu(stats);
    readMemory(stats);
    readTemperature(stats);
    readBattery(stats);
    return stats;
}

void LightStatsSampler::readCpu(SystemStats& stats) {
    const std::optional<std::string> text = readText(root_ / "proc/stat");
    if (!text)
        return;
    const std::vector<CpuTicks> current = parseProcStat(*text);
    if (current.empty())
        return;

    std::lock_guard lock(mutex_);
    const bool comparable = previous_.size() == current.size();
    if (comparable)
        stats.cpuPercent = loadPercent(previous_[0], current[0]);
    for (std::size_t i = 1; i < current.size(); ++i)
        stats.cpuCores.push_back(comparable ? loadPercent(previous_[i], current[i]) : 0.0);
    previous_ = current;
}

void LightStatsSampler::readMemory(SystemStats& stats) const {
    const std::optional<std::string> text = readText(root_ / "proc/meminfo");
    if (!text)
        return;
    if (const std::optional<Memory> memory = parseMemInfo(*text)) {
        stats.ramUsedMB = memory->usedMB;
        stats.ramTotalMB = memory->totalMB;
    }
}

void LightStatsSampler::readTemperature(SystemStats& stats) const {
    // Hardware monitors of the processor package first.
    static constexpr std::string_view processorMonitors[] = {"coretemp", "k10temp", "zenpower", "cpu_thermal",
                                                             "soc_thermal"};
    for (const auto& monitor : sortedEntries(root_ / "sys/class/hwmon")) {
        const std::string name = trimmed(readText(monitor / "name").value_or(""));
        if (std::find(std::begin(processorMonitors), std::end(processorMonitors), name) ==
            std::end(processorMonitors))
            continue;
        if (const std::optional<double> celsius = celsiusFromMilli(readInteger(monitor / "temp1_input"))) {
            stats.cpuTempCelsius = celsius;
            return;
        }
    }
    static constexpr std::string_view processorZones[] = {"x86_pkg_temp", "cpu-thermal", "cpu_thermal",
                                                          "soc_thermal", "soc-thermal"};
    for (const auto& zone : sortedEntries(root_ / "sys/class/thermal")) {
        if (!zone.filename().string().starts_with("thermal_zone"))
            continue;
        const std::string type = trimmed(readText(zone / "type").value_or(""));
        if (std::find(std::begin(processorZones), std::end(processorZones), type) == std::end(processorZones))
            continue;
        if (const std::optional<double> celsius = celsiusFromMilli(readInteger(zone / "temp"))) {
            stats.cpuTempCelsius = celsius;
            return;
        }
    }
}

void LightStatsSampler::readBattery(SystemStats& stats) const {
    for (const auto& supply : sortedEntries(root_ / "sys/class/power_supply")) {
        if (trimmed(readText(supply / "type").value_or("")) != "Battery")
            continue;
        if (readInteger(supply / "present") == std::int64_t{0})
            continue;

        std::optional<double> percent;
        const auto ratio = [&](const char* now, const char* full) -> std::optional<double> {
            const std::optional<std::int64_t> n = readInteger(supply / now);
            const std::optional<std::int64_t> f = readInteger(supply / full);
            if (!n || !f || *f <= 0 || *n < 0)
                return std::nullopt;
            return static_cast<double>(*n) / static_cast<double>(*f) * 100.0;
        };
        percent = ratio("energy_now", "energy_full");
        if (!percent)
            percent = ratio("charge_now", "charge_full");
        if (!percent) {
            if (const std::optional<std::int64_t> capacity = readInteger(supply / "capacity");
                capacity && *capacity >= 0)
                percent = static_cast<double>(*capacity);
        }
        if (!percent)
            continue;

        stats.batteryPercent = percent;
        const std::string status = trimmed(readText(supply / "status").value_or(""));
        // Charging whenever the machine does not draw on the battery.
        if (status == "Discharging")
            stats.batteryCharging = false;
        else if (status == "Charging" || status == "Full" || status == "Not charging")
            stats.batteryCharging = true;
        return;
    }
}

} // namespace corvella
