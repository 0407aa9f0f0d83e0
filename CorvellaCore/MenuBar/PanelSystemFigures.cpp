/*
 * Turns processor and memory readings into the order, texts and bar sizes that the panel draws.
 * Everything is computed from the values passed in, and nothing is kept between calls. One sort
 * choice selects both the key the applications are ordered by and the figure printed, so both
 * calls need the same choice for the visible numbers to run downwards.
 */
#include "CorvellaCore/MenuBar/PanelSystemFigures.h"

#include "CorvellaCore/System/SystemCardText.h"

#include <algorithm>
#include <cmath>

namespace corvella::PanelSystemFigures {

namespace {

double sortKey(const AppUsage& app, AppListSort sort) {
    return sort == AppListSort::cpu ? app.cpuPercent : app.memoryMB;
}

} // namespace

std::vector<AppUsage> sortedApps(std::vector<AppUsage> apps, AppListSort sort) {
    // `>` is false whenever either side is NaN, so a NaN key never moves ahead; but NaN breaks
    // the strict weak ordering a sort needs, so NaN keys are ordered as the lowest value.
    std::stable_sort(apps.begin(), apps.end(), [sort](const AppUsage& a, const AppUsage& b) {
        const double left = sortKey(a, sort);
        const double right = sortKey(b, sort);
        // Testing the left key first makes two NaN keys equivalent, so they keep their order: keys
        // 5, NaN, 9 come out as 9, 5, NaN.
        if (std::isnan(left))
            return false;
        if (std::isnan(right))
            return true;
        return left > right;
    });
    return apps;
}

std::string appFigure(const AppUsage& app, AppListSort sort) {
    if (sort == AppListSort::cpu)
        return SystemCardText::fixed(app.cpuPercent, 1) + "%";
    return SystemCardText::fixed(app.memoryMB, 0) + " MB";
}

double coreBarHeight(double load, double trackHeight) {
    constexpr double stub = 2;
    if (std::isnan(load) || load <= 0)
        return stub;
    // In a track of 40, a load of 50 gives 20, a load of 3 gives 1.2 and is raised to 2, and a
    // load of 130 counts as 100 and gives 40.
    return std::max(stub, std::min(load, 100.0) * trackHeight / 100.0);
}

std::vector<CoreCell> coreCells(const SystemStats& stats) {
    const std::vector<double>& loads = stats.cpuCores;
    if (loads.size() < 2)
        return {};
    const std::vector<CPUTopology::Level> levels = stats.cpuTopology.coreLevels();
    // Levels belong to loads by position, so they count only when both lists are equally long;
    // this also keeps levels[i] below in range.
    const bool useLevels = levels.size() == loads.size() && stats.cpuTopology.hasClusters();
    std::optional<int> topIndex;
    for (const auto& level : stats.cpuTopology.levels)
        topIndex = std::max(topIndex.value_or(level.index), level.index);

    std::vector<CoreCell> cells;
    cells.reserve(loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
        CoreCell cell;
        cell.load = loads[i];
        cell.color = SystemCardRules::loadColor(loads[i]);
        cell.dimmed = useLevels && topIndex && levels[i].index == *topIndex;
        cells.push_back(cell);
    }
    return cells;
}

} // namespace corvella::PanelSystemFigures
