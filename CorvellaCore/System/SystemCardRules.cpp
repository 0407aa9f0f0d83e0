/*
 * Maps a SystemStats reading to what the statistic cards show: the card order and its rows, the
 * colour of each figure, and the cells of the per-core grid. The functions depend only on their
 * arguments, and cardRows builds on cards, so a change to the order there also changes the
 * pairing.
 */
#include "CorvellaCore/System/SystemCardRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvella::SystemCardRules {

std::vector<Card> cards(const SystemStats& stats) {
    std::vector<Card> list{Card::cpu, Card::temperature};
    if (stats.gpuName)
        list.push_back(Card::gpu);
    list.insert(list.end(), {Card::memory, Card::disk, Card::network});
    if (stats.batteryPercent)
        list.push_back(Card::battery);
    list.push_back(Card::uptime);
    return list;
}

std::vector<CardRow> cardRows(const SystemStats& stats) {
    const std::vector<Card> list = cards(stats);
    std::vector<CardRow> rows;
    // With a GPU but no battery there are seven cards, so uptime ends up alone in the fourth row.
    for (std::size_t i = 0; i < list.size(); i += 2) {
        CardRow row{list[i], std::nullopt};
        if (i + 1 < list.size())
            row.right = list[i + 1];
        rows.push_back(row);
    }
    return rows;
}

double fillFraction(double percent) {
    // std::clamp would pass NaN through, as its comparisons with NaN are false.
    if (std::isnan(percent))
        return 0.0;
    return std::clamp(percent, 0.0, 100.0) / 100.0;
}

StatColor loadColor(double percent) {
    // Thresholds are tested from the highest down; the other way round, 95 would already stop at
    // yellow.
    if (percent >= 90)
        return StatColor::red;
    if (percent >= 70)
        return StatColor::yellow;
    return StatColor::blue;
}

StatColor temperatureColor(double celsius) {
    if (celsius >= 85)
        return StatColor::red;
    if (celsius >= 70)
        return StatColor::yellow;
    return StatColor::primary;
}

StatColor batteryColor(double percent) {
    if (percent <= 20)
        return StatColor::red;
    if (percent <= 40)
        return StatColor::yellow;
    return StatColor::blue;
}

StatColor pressureColor(std::int32_t level) {
    switch (level) {
    case 2:
        return StatColor::yellow;
    case 4:
        return StatColor::red;
    default:
        return StatColor::green;
    }
}

long long roundedPercent(double value) {
    if (!std::isfinite(value))
        return 0;
    // The bounds are powers of two, so they are exact as doubles.
    constexpr double limit = 9223372036854775808.0;
    // llround has no defined result outside the range of long long. The limit is 2^63, one more
    // than the largest value, hence the >= here.
    if (value >= limit)
        return std::numeric_limits<long long>::max();
    if (value <= -limit)
        return std::numeric_limits<long long>::min();
    return std::llround(value);
}

std::vector<CoreSample> coreSamples(const SystemStats& stats) {
    const std::vector<std::string> labels = stats.cpuTopology.coreLabels();
    const std::vector<CPUTopology::Level> levels = stats.cpuTopology.coreLevels();
    std::optional<int> highest;
    // The first level seeds the maximum, so without levels `highest` stays absent and no core is
    // marked as efficiency.
    for (const CPUTopology::Level& level : stats.cpuTopology.levels)
        highest = std::max(highest.value_or(level.index), level.index);
    const bool matches = stats.cpuCores.size() == labels.size();

    std::vector<CoreSample> samples;
    samples.reserve(stats.cpuCores.size());
    for (std::size_t i = 0; i < stats.cpuCores.size(); ++i) {
        CoreSample sample;
        sample.index = static_cast<int>(i);
        sample.percent = stats.cpuCores[i];
        if (matches) {
            sample.label = labels[i];
            // Cores of the level with the highest index count as efficiency cores: with levels 0
            // and 1, those of level 1. `matches` compares only the labels, so the index into
            // `levels` needs its own bound.
            sample.isEfficiency = stats.cpuTopology.hasClusters() && highest && i < levels.size() &&
                                  levels[i].index == *highest;
        } else {
            sample.label = std::to_string(i + 1);
        }
        samples.push_back(std::move(sample));
    }
    return samples;
}

} // namespace corvella::SystemCardRules
