#pragma once

#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/SystemCardRules.h"
#include "CorvellaCore/System/SystemStats.h"

#include <string>
#include <vector>

namespace corvella {

// The orders of the panel's application list, in the order its picker shows them.
enum class AppListSort { cpu, memory };

// The decisions of the panel's overview and system tabs that need no pixels: the order and
// figures of the application list and the cells of the per-core strip.
namespace PanelSystemFigures {

// `apps` in a stable order for `sort`: an entry goes ahead of another only when its key is
// strictly greater, so equal keys keep their order and a key that is not a number never moves
// an entry ahead.
std::vector<AppUsage> sortedApps(std::vector<AppUsage> apps, AppListSort sort);

// The figure beside an application: "%.1f%%" of its processor share, or "%.0f MB" of its
// memory, always with "." as the decimal point.
std::string appFigure(const AppUsage& app, AppListSort sort);

// The height of a core's bar in a track `trackHeight` high: a 2-point stub for no load,
// otherwise the load's share of the track (at most the whole track, never below the stub).
double coreBarHeight(double load, double trackHeight);

// One cell of the per-core strip.
struct CoreCell {
    double load = 0;
    SystemCardRules::StatColor color = SystemCardRules::StatColor::blue;
    // The cores of the highest-numbered performance level are drawn fainter.
    bool dimmed = false;

    bool operator==(const CoreCell&) const = default;
};

// One cell per logical core of the reading; empty with fewer than two cores.
std::vector<CoreCell> coreCells(const SystemStats& stats);

} // namespace PanelSystemFigures

} // namespace corvella
