// Opening the window switcher: building its tiles from 200 windows of 40 applications spread over
// 4 desktops, in both scopes, with half the windows in the focus history.
#include "CorvellaCore/Switcher/SwitcherList.h"
#include "CorvellaCore/Switcher/SwitcherSpaces.h"

#include <benchmark/benchmark.h>

using namespace corvella;

namespace {

struct Desktop {
    std::vector<WindowRecord> windows;
    std::vector<SwitcherList::App> apps;
    std::vector<std::uint32_t> recent;
    std::vector<DisplaySpaces> displays;
};

Desktop makeDesktop() {
    Desktop desktop;
    for (std::int32_t app = 0; app < 40; ++app)
        desktop.apps.push_back({1000 + app, "Application " + std::to_string(app)});
    for (std::uint32_t id = 1; id <= 200; ++id) {
        const std::int32_t pid = 1000 + static_cast<std::int32_t>((id * 7) % 42); // two pids are not apps
        desktop.windows.push_back({id,
                                   pid,
                                   id % 5 == 0 ? "" : "Document " + std::to_string(id),
                                   {id % 11 == 0 ? 30.0 : 800.0, 600.0},
                                   {1 + id % 4}});
    }
    for (std::uint32_t id = 200; id > 0; id -= 2)
        desktop.recent.push_back(id);
    desktop.displays = {{"Main", 1, {{1, false}, {2, false}, {3, false}, {4, false}}}};
    return desktop;
}

void allDesktops(benchmark::State& state) {
    const Desktop desktop = makeDesktop();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SwitcherList::make(desktop.windows, 1, desktop.apps, desktop.recent, std::nullopt));
}
BENCHMARK(allDesktops)->Unit(benchmark::kMicrosecond);

void currentDesktop(benchmark::State& state) {
    const Desktop desktop = makeDesktop();
    for (auto _ : state) {
        const auto shown = SwitcherSpaces::shown(desktop.displays, {});
        benchmark::DoNotOptimize(SwitcherList::make(desktop.windows, 1, desktop.apps, desktop.recent, shown));
    }
}
BENCHMARK(currentDesktop)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
