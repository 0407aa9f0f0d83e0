/*
 * Answers what a history chart asks of its data: the sample under the pointer, the value to show,
 * the top of the scale, the spoken figures and the labels that fit. The functions keep no state. A
 * sample found by nearestSample can go to shownValue, which otherwise takes the last sample, so
 * the newest must stand at the end.
 */
#include "CorvellaCore/System/HistoryChart.h"

#include "CorvellaCore/System/SystemCardRules.h"

#include <algorithm>
#include <cmath>

namespace corvella::HistoryChart {

std::optional<SystemSample> nearestSample(const std::vector<SystemSample>& samples, Date hovered) {
    std::optional<SystemSample> nearest;
    double best = 0;
    for (const SystemSample& sample : samples) {
        const double distance = std::abs(sample.time.secondsSince(hovered));
        // With samples at 10 and 20 and the pointer at 15, both are 5 away and 10 wins, in
        // whichever order they are stored.
        const bool earlierOnTie = nearest && distance == best && sample.time < nearest->time;
        if (!nearest || distance < best || earlierOnTie) {
            nearest = sample;
            best = distance;
        }
    }
    return nearest;
}

std::optional<double> shownValue(const std::vector<SystemSample>& samples, const std::optional<SystemSample>& hovered,
                                 const ValueOf& valueOf) {
    if (hovered)
        return valueOf(*hovered);
    if (samples.empty())
        return std::nullopt;
    return valueOf(samples.back());
}

double temperatureTop(const std::vector<double>& values) {
    std::optional<double> highest;
    // NaN and infinite readings are passed over, as either would spoil the scale.
    for (double value : values)
        if (std::isfinite(value))
            highest = std::max(highest.value_or(value), value);
    if (!highest || *highest <= 1)
        return 1.1;
    return *highest * 1.1;
}

std::optional<SummaryFigures> summaryFigures(const std::vector<double>& values) {
    if (values.empty())
        return std::nullopt;
    const auto [lowest, highest] = std::minmax_element(values.begin(), values.end());
    return SummaryFigures{SystemCardRules::roundedPercent(values.back()), SystemCardRules::roundedPercent(*lowest),
                          SystemCardRules::roundedPercent(*highest)};
}

std::vector<std::size_t> spacedMarks(const std::vector<AxisMark>& marks, double left, double right, double gap) {
    std::vector<std::size_t> kept;
    double lastRight = 0;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const double start = marks[i].centre - marks[i].width / 2;
        const double end = marks[i].centre + marks[i].width / 2;
        // `lastRight` means nothing until a label is kept, hence the test for empty. With left 0,
        // gap 4 and labels 20 wide centred on 10, 30 and 40, the first ends at 20, the second
        // starts at 20 and is dropped, and the third starts at 30 and is kept.
        if (start < left || end > right || (!kept.empty() && start < lastRight + gap))
            continue;
        kept.push_back(i);
        lastRight = end;
    }
    return kept;
}

} // namespace corvella::HistoryChart
