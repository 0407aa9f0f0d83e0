#pragma once

#include "CorvellaCore/MenuBar/MenuBarChoices.h"

#include <cstddef>
#include <string>
#include <vector>

namespace corvella {

// What the status item shows, decided from the icon mode, the two permissions, keep awake and the
// processor history, before any drawing. Lengths are in points.
namespace StatusIcon {

inline constexpr const char* readySymbol = "dock.rectangle";
inline constexpr const char* warningSymbol = "exclamationmark.triangle";
inline constexpr const char* cupSymbol = "cup.and.saucer.fill";
inline constexpr const char* accessibilityTitle = "Corvella";
// Between the glyph and the cup or the chart.
inline constexpr double gap = 3;
inline constexpr double chartWidth = 26;
inline constexpr double chartHeight = 16;
inline constexpr double chartMargin = 2;
inline constexpr std::size_t chartValueCount = 13;
inline constexpr double chartLineWidth = 1.5;
inline constexpr double cupPointSize = 11;
inline constexpr double percentPointSize = 12;

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

// A point of the chart, y growing upwards from the picture's bottom edge.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Model {
    MenuBarIconMode mode = MenuBarIconMode::glyph;
    std::string glyphSymbol;
    bool showsCup = false;
    // The text after the picture: empty except in the percentage mode.
    std::string title;
    // The values the chart draws (the last 13 at most); empty outside the chart mode.
    std::vector<double> chartValues;
    bool operator==(const Model&) const = default;
};

// The ready glyph only when both permissions are granted; Screen Recording counts only once
// Accessibility is granted.
std::string glyphSymbol(bool accessibility, bool screenRecording);

// A space and the last value rounded half away from zero with "%", or a space and "—" without a
// reading (a value that is not a finite number counts as none).
std::string percentTitle(const std::vector<double>& history);

// The values the chart draws: the last 13 of the history.
std::vector<double> chartValues(const std::vector<double>& history);

// The chart's points beside a glyph `glyphWidth` wide: none with fewer than 2 values, else spread
// over the full chart width, each value clamped to 0…100 inside the vertical margins.
std::vector<Point> chartPoints(double glyphWidth, const std::vector<double>& values);

// The glyph with the cup beside it: the taller height, both widths and the gap.
Size withCupSize(Size glyph, Size cup);
// The glyph with the chart beside it: the chart's height, the glyph, the gap and the chart.
Size withChartSize(Size glyph);

Model model(MenuBarIconMode mode, bool accessibility, bool screenRecording, bool keptAwake,
            const std::vector<double>& history);

} // namespace StatusIcon

} // namespace corvella
