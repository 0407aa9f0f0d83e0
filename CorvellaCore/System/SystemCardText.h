#pragma once

#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/SystemStats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The figures of the system page's cards as text. Numbers always use "." as the decimal point,
// whatever the language; the words around them are the views' to translate. A figure that is not
// finite or below zero is shown as 0, one too large for its format is held at the format's end.
namespace SystemCardText {

// `value` with `decimals` digits after the point ("%.1f"), never in exponent form; a value that is
// not finite is written as 0.
std::string fixed(double value, int decimals);

// Whole percent, rounded half away from zero, then "%": 12.5 → "13%".
std::string percentText(double value);
// Whole degrees then "°C": 89.6 → "90°C".
std::string degreesText(double celsius);

// "%.1f / %.1f GB" of two MiB counts (memory and swap).
std::string gigabytePair(std::uint64_t usedMB, std::uint64_t totalMB);
// A MiB count: "<n> MB" below 1024, else "%.1f GB".
std::string gigabytes(std::uint64_t megabytes);
// "%.0f / %.0f GB" of the start-up volume's GiB.
std::string diskText(double usedGB, double totalGB);
// A byte count as "%.0f GB" of GiB.
std::string volumeSizeText(std::uint64_t bytes);
// "<d>d <h>h" from a day on, "<m>m" below an hour, else "<h>h <m>m".
std::string uptimeText(std::uint64_t seconds);
// A rate in KiB/s: "%.0f KB/s" below 1024, else "%.1f MB/s".
std::string formatKbps(double kibPerSecond);
// Minutes as "h:mm": 125 → "2:05".
std::string batteryTimeText(int minutes);

// The percentages of the memory and storage bars; 0 without a total.
double ramPercent(const SystemStats& stats);
double swapPercent(const SystemStats& stats);
double diskPercent(const SystemStats& stats);

// The English name of a thermal state: 0 "Normal", 1 "Fair", 2 "Serious", 3 "Critical", else
// "Unknown".
std::string thermalStateName(int rawValue);
// From "Serious" on the system slows the machine to cool it, and the card says so.
bool thermalStateWarns(int rawValue);

// One fan's figures: its number from 1 (absent when the machine has one fan) and its whole speed.
struct FanFigure {
    std::optional<long long> number;
    long long rpm = 0;

    bool operator==(const FanFigure&) const = default;
};
// The fans that have a usable speed, truncated to whole revolutions; speeds that are not finite
// or below zero are left out and huge ones held at a million.
std::vector<FanFigure> fanFigures(const std::vector<double>& rpms);

// The applications using the most processor, highest first (equal shares keep their order), at
// most three, each "<name> <whole>%", joined with ", "; empty without applications.
std::string busiestAppsText(const std::vector<AppUsage>& apps);

// The network card's symbol: "wifi.slash" when disconnected, "wifi" only for a "Wi-Fi" link,
// else "network".
std::string networkSymbol(const SystemStats& stats);
// The network card's first line: the link type (or `connectedWord` without one), then " · " and
// the network's name when known.
std::string networkLine(const SystemStats& stats, const std::string& connectedWord);

} // namespace SystemCardText

} // namespace corvella
