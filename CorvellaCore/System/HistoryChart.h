#pragma once

#include "CorvellaCore/Domain/Date.h"
#include "CorvellaCore/System/SystemSample.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace corvella {

// The pure parts of the history card's charts: which sample the pointer is on, which value the
// header shows, the temperature chart's top, and the figures of a chart's spoken summary.
namespace HistoryChart {

// Picks one chart's value out of a sample; absent where the sample has none.
using ValueOf = std::function<std::optional<double>(const SystemSample&)>;

// The sample whose time is nearest to `hovered`, the earlier of two equally near; absent without
// samples.
std::optional<SystemSample> nearestSample(const std::vector<SystemSample>& samples, Date hovered);

// The hovered sample's value when one is hovered, else the last sample's.
std::optional<double> shownValue(const std::vector<SystemSample>& samples, const std::optional<SystemSample>& hovered,
                                 const ValueOf& valueOf);

// The temperature chart's top: 1.1 times the highest value, or 1.1 without a value or when the
// highest is at most 1.
double temperatureTop(const std::vector<double>& values);

// The whole figures a chart's summary reads out: now (the last value), lowest and highest.
struct SummaryFigures {
    long long now = 0;
    long long lowest = 0;
    long long highest = 0;

    bool operator==(const SummaryFigures&) const = default;
};
// Absent without values (the summary then says there is no data).
std::optional<SummaryFigures> summaryFigures(const std::vector<double>& values);

// A label of an axis, centred on its mark, as wide as its text measures.
struct AxisMark {
    double centre = 0;
    double width = 0;

    bool operator==(const AxisMark&) const = default;
};
// Which marks' labels are drawn, in order: from the first, each label that lies wholly between
// `left` and `right` and keeps `gap` clear of the last one kept; the others are left out, so no two
// labels run together however narrow the chart is.
std::vector<std::size_t> spacedMarks(const std::vector<AxisMark>& marks, double left, double right, double gap);

} // namespace HistoryChart

} // namespace corvella
