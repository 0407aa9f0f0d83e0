/*
 * Works out the status item's picture and text as plain data, ahead of any drawing. model()
 * gathers the symbol, the cup flag and, where the mode asks for it, the percentage text or the
 * chart's values. The point and size functions share the same gap and chart width, so the chart's
 * last point lands on the right edge of the size computed for it.
 */
#include "CorvellaCore/MenuBar/StatusIcon.h"

#include <algorithm>
#include <cmath>

namespace corvella::StatusIcon {

std::string glyphSymbol(bool accessibility, bool screenRecording) {
    return accessibility && screenRecording ? readySymbol : warningSymbol;
}

std::string percentTitle(const std::vector<double>& history) {
    // The finite check also keeps NaN and infinity away from the integer cast below, where the
    // result would be undefined.
    if (history.empty() || !std::isfinite(history.back()))
        return " —";
    const double rounded = std::round(history.back()); // halves away from zero
    return " " + std::to_string(static_cast<long long>(rounded)) + "%";
}

std::vector<double> chartValues(const std::vector<double>& history) {
    // Sizes are unsigned, so 5 - 13 would wrap to a huge index without the comparison. With 20
    // values the first index is 7, which leaves 13.
    const std::size_t first = history.size() > chartValueCount ? history.size() - chartValueCount : 0;
    return {history.begin() + static_cast<std::ptrdiff_t>(first), history.end()};
}

std::vector<Point> chartPoints(double glyphWidth, const std::vector<double>& values) {
    const std::vector<double> drawn = chartValues(values);
    // A single value would make the step below divide by zero, and an empty list would wrap around
    // in size() - 1.
    if (drawn.size() < 2)
        return {};
    const double plotHeight = chartHeight - 2 * chartMargin;
    const double step = chartWidth / static_cast<double>(drawn.size() - 1);
    std::vector<Point> points;
    points.reserve(drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        // A reading that is not a number draws at the bottom rather than breaking the line.
        const double value = std::isnan(drawn[i]) ? 0.0 : std::clamp(drawn[i], 0.0, 100.0);
        // The plot is 16 - 2 * 2 = 12 high, so a value of 50 sits at y = 2 + 6 = 8.
        points.push_back(
            {glyphWidth + gap + static_cast<double>(i) * step, chartMargin + value * plotHeight / 100.0});
    }
    return points;
}

Size withCupSize(Size glyph, Size cup) {
    return {glyph.width + gap + cup.width, std::max(glyph.height, cup.height)};
}

Size withChartSize(Size glyph) {
    return {glyph.width + gap + chartWidth, chartHeight};
}

Model model(MenuBarIconMode mode, bool accessibility, bool screenRecording, bool keptAwake,
            const std::vector<double>& history) {
    Model made;
    made.mode = mode;
    made.glyphSymbol = glyphSymbol(accessibility, screenRecording);
    made.showsCup = keptAwake;
    if (mode == MenuBarIconMode::cpuPercent)
        made.title = percentTitle(history);
    if (mode == MenuBarIconMode::cpuChart)
        made.chartValues = chartValues(history);
    return made;
}

} // namespace corvella::StatusIcon
