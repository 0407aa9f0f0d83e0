/*
 * Writes the statistic cards' figures as text and works out the percentages, fan figures and
 * network symbol that go with them. Decimal figures go through fixed(), and whole percentages and
 * degrees through SystemCardRules::roundedPercent, so both keep NaN and infinity out of the page.
 * Disk sizes and network rates first pass shownValue, which also removes negative and absurdly
 * large values.
 */
#include "CorvellaCore/System/SystemCardText.h"

#include "CorvellaCore/System/SystemCardRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace corvella::SystemCardText {

namespace {

// Figures beyond this are not real readings; holding them keeps every text short.
constexpr double largestShown = 1e15;

// Infinity becomes 0 rather than the upper limit, because the finite test comes first.
double shownValue(double value) {
    if (!std::isfinite(value) || value < 0)
        return 0.0;
    return std::min(value, largestShown);
}

// An unread share sorts last rather than breaking the order.
double sortKey(const AppUsage& app) {
    return std::isnan(app.cpuPercent) ? -HUGE_VAL : app.cpuPercent;
}

} // namespace

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value))
        value = 0;
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    // A number too long for the 64 characters, such as 1e300, ends here as "0".
    if (result.ec != std::errc())
        return "0";
    std::string text(buffer.data(), result.ptr);
    // Never show a negative zero that rounding left.
    if (text.starts_with("-") && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

std::string percentText(double value) {
    return std::to_string(SystemCardRules::roundedPercent(value)) + "%";
}

std::string degreesText(double celsius) {
    return std::to_string(SystemCardRules::roundedPercent(celsius)) + "°C";
}

std::string gigabytePair(std::uint64_t usedMB, std::uint64_t totalMB) {
    return fixed(static_cast<double>(usedMB) / 1024.0, 1) + " / " + fixed(static_cast<double>(totalMB) / 1024.0, 1) +
           " GB";
}

std::string gigabytes(std::uint64_t megabytes) {
    // Whole megabytes up to 1023; 1536 becomes "1.5 GB".
    if (megabytes < 1024)
        return std::to_string(megabytes) + " MB";
    return fixed(static_cast<double>(megabytes) / 1024.0, 1) + " GB";
}

std::string diskText(double usedGB, double totalGB) {
    return fixed(shownValue(usedGB), 0) + " / " + fixed(shownValue(totalGB), 0) + " GB";
}

std::string volumeSizeText(std::uint64_t bytes) {
    return fixed(static_cast<double>(bytes) / 1073741824.0, 0) + " GB";
}

std::string uptimeText(std::uint64_t seconds) {
    // Units are cut, not rounded: 90000 seconds are one day and 3600 left over, shown as "1d 1h".
    if (seconds >= 86400)
        return std::to_string(seconds / 86400) + "d " + std::to_string(seconds % 86400 / 3600) + "h";
    if (seconds < 3600)
        return std::to_string(seconds / 60) + "m";
    return std::to_string(seconds / 3600) + "h " + std::to_string(seconds % 3600 / 60) + "m";
}

std::string formatKbps(double kibPerSecond) {
    const double rate = shownValue(kibPerSecond);
    // The unit changes at 1024, so 1536 reads "1.5 MB/s".
    if (rate < 1024)
        return fixed(rate, 0) + " KB/s";
    return fixed(rate / 1024.0, 1) + " MB/s";
}

std::string batteryTimeText(int minutes) {
    const int shown = std::max(minutes, 0);
    const int rest = shown % 60;
    // Minutes are padded to two digits, so 65 gives "1:05"; a negative input was raised to 0 and
    // gives "0:00".
    return std::to_string(shown / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

double ramPercent(const SystemStats& stats) {
    return stats.ramTotalMB == 0 ? 0.0
                                 : static_cast<double>(stats.ramUsedMB) / static_cast<double>(stats.ramTotalMB) * 100;
}

double swapPercent(const SystemStats& stats) {
    return stats.swapTotalMB == 0
               ? 0.0
               : static_cast<double>(stats.swapUsedMB) / static_cast<double>(stats.swapTotalMB) * 100;
}

double diskPercent(const SystemStats& stats) {
    // The negated test catches a NaN total as well as zero and negative ones.
    if (!(stats.diskTotalGB > 0))
        return 0.0;
    return stats.diskUsedGB / stats.diskTotalGB * 100;
}

std::string thermalStateName(int rawValue) {
    switch (rawValue) {
    case 0:
        return "Normal";
    case 1:
        return "Fair";
    case 2:
        return "Serious";
    case 3:
        return "Critical";
    default:
        return "Unknown";
    }
}

bool thermalStateWarns(int rawValue) {
    return rawValue >= 2;
}

std::vector<FanFigure> fanFigures(const std::vector<double>& rpms) {
    // The cap keeps the later conversion to long long in range.
    constexpr double fastest = 1e6;
    std::vector<double> usable;
    for (double rpm : rpms)
        if (std::isfinite(rpm) && rpm >= 0)
            usable.push_back(std::min(rpm, fastest));
    std::vector<FanFigure> figures;
    for (std::size_t i = 0; i < usable.size(); ++i) {
        FanFigure figure;
        // A single usable fan gets no number. Numbers count the usable speeds only, starting at 1,
        // so they shift when an earlier speed was dropped.
        if (usable.size() > 1)
            figure.number = static_cast<long long>(i + 1);
        figure.rpm = static_cast<long long>(usable[i]);
        figures.push_back(figure);
    }
    return figures;
}

std::string busiestAppsText(const std::vector<AppUsage>& apps) {
    std::vector<AppUsage> sorted = apps;
    // Sorts a copy, busiest first, with equal shares in their given order. A NaN share goes to the
    // end and, if it still makes the first three, reads "0%".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const AppUsage& a, const AppUsage& b) { return sortKey(a) > sortKey(b); });
    std::string text;
    for (std::size_t i = 0; i < sorted.size() && i < 3; ++i) {
        if (i > 0)
            text += ", ";
        text += sorted[i].name + " " + percentText(sorted[i].cpuPercent);
    }
    return text;
}

std::string networkSymbol(const SystemStats& stats) {
    // Tested before the type, so a type still present in the reading has no effect without a
    // connection.
    if (!stats.networkConnected)
        return "wifi.slash";
    if (stats.networkType == "Wi-Fi")
        return "wifi";
    return "network";
}

std::string networkLine(const SystemStats& stats, const std::string& connectedWord) {
    // `connectedWord` stands in when the type is absent; the name follows only if there is one, as
    // in "Wi-Fi · Home".
    std::string line = stats.networkType.value_or(connectedWord);
    if (stats.networkName)
        line += " · " + *stats.networkName;
    return line;
}

} // namespace corvella::SystemCardText
