#pragma once

#include "CorvellaCore/System/SystemStats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The decisions of the system page's statistic cards that do not need pixels: which cards are
// shown and how they pair into rows, the colours of bars and figures, and the per-core grid.
namespace SystemCardRules {

// The colours a card's figures and bars take; `primary` is the text colour of the theme.
enum class StatColor { primary, blue, green, yellow, orange, red };

enum class Card { cpu, temperature, gpu, memory, disk, network, battery, uptime };

// Two cards side by side; a lone last card has no right neighbour and keeps half a row.
struct CardRow {
    Card left = Card::cpu;
    std::optional<Card> right;

    bool operator==(const CardRow&) const = default;
};

// The cards of a reading in page order: the GPU card only with a GPU name, the battery card only
// with a battery percentage.
std::vector<Card> cards(const SystemStats& stats);
// `cards` paired two to a row.
std::vector<CardRow> cardRows(const SystemStats& stats);

// The share of a bar's width its fill takes, 0 to 1; NaN counts as 0.
double fillFraction(double percent);

// A load in percent: red from 90, yellow from 70, else blue (NaN is blue).
StatColor loadColor(double percent);
// A temperature figure: red from 85 °C, yellow from 70 °C, else the text colour.
StatColor temperatureColor(double celsius);
// A battery charge: red at or below 20, yellow at or below 40, else blue.
StatColor batteryColor(double percent);
// Memory pressure 2 is yellow, 4 red, anything else green.
StatColor pressureColor(std::int32_t level);

// A percentage rounded half away from zero for a header: 12.5 → 13; a non-finite value is 0 and
// a huge one is held at the integer's range.
long long roundedPercent(double value);

// One cell of the per-core grid.
struct CoreSample {
    int index = 0;
    std::string label;
    double percent = 0;
    bool isEfficiency = false;

    bool operator==(const CoreSample&) const = default;
};

// The cells for the reading's core loads, labelled after its topology when the topology names as
// many cores as the reading holds, else "1", "2" … with no efficiency core.
std::vector<CoreSample> coreSamples(const SystemStats& stats);

} // namespace SystemCardRules

} // namespace corvella
