// Opening the window switcher: building its tiles from 200 windows of 40 applications spread over
// 4 desktops, in both scopes, with half the windows in the focus history; the same through the
// whole inventory (window list, desktops, applications) over the simulated desktop; and taking 20
// thumbnails at once, as an opening asks for them.
#include "CorvellaApp/Windows/AppActivationHistory.h"
#include "CorvellaApp/Windows/DesktopHistory.h"
#include "CorvellaApp/Windows/ThumbnailCache.h"
#include "CorvellaApp/Windows/WindowFocusHistory.h"
#include "CorvellaApp/Windows/WindowInventory.h"
#include "CorvellaCore/Switcher/SwitcherList.h"
#include "CorvellaCore/Switcher/SwitcherSpaces.h"
#include "Host/Linux/LinuxExecutor.h"
#include "Host/Simulated/SimulatedHost.h"

#include <benchmark/benchmark.h>

using namespace corvella;

namespace {

// The input for every case but the thumbnails: the two list cases pass its fields straight to the
// core functions, while SimulatedDesktop replays them into a simulated host.
struct Desktop {
    std::vector<WindowRecord> windows;
    std::vector<SwitcherList::App> apps;
    std::vector<std::uint32_t> recent;
    std::vector<DisplaySpaces> displays;
};

// Everything is derived from the loop counters with no randomness, so each case measures the same
// windows on each run.
Desktop makeDesktop() {
    Desktop desktop;
    for (std::int32_t app = 0; app < 40; ++app)
        desktop.apps.push_back({1000 + app, "Application " + std::to_string(app)});
    for (std::uint32_t id = 1; id <= 200; ++id) {
        const std::int32_t pid = 1000 + static_cast<std::int32_t>((id * 7) % 42); // two pids are not apps
        // The remainders mix the window kinds: every fifth title is empty, every eleventh window
        // is only 30 wide, and the desktops take turns. Window 55, for example, has no title, is
        // 30 wide and sits on desktop 1 + 55 % 4 = 4.
        desktop.windows.push_back({id,
                                   pid,
                                   id % 5 == 0 ? "" : "Document " + std::to_string(id),
                                   {id % 11 == 0 ? 30.0 : 800.0, 600.0},
                                   {1 + id % 4}});
    }
    // Even ids from 200 down to 2, latest focus first. The counter is unsigned, so the start must
    // stay even: 2 - 2 lands on 0 and ends the loop, while an odd start would wrap past it.
    for (std::uint32_t id = 200; id > 0; id -= 2)
        desktop.recent.push_back(id);
    // The desktop ids must cover the 1 to 4 that the windows above are given.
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
        // Worked out inside the timed loop, so the figure includes finding the shown desktops as
        // well as the filtered list.
        const auto shown = SwitcherSpaces::shown(desktop.displays, {});
        benchmark::DoNotOptimize(SwitcherList::make(desktop.windows, 1, desktop.apps, desktop.recent, shown));
    }
}
BENCHMARK(currentDesktop)->Unit(benchmark::kMicrosecond);

// The same desktop behind the simulated window server and workspace.
struct SimulatedDesktop {
    // Must stay the first member: the three histories below are constructed from its parts, and
    // members are built in declaration order and destroyed in reverse.
    host::SimulatedHost sim;
    AppActivationHistory apps{{sim.workspace, sim.windowServer, sim.processes}};
    WindowFocusHistory focus{{sim.workspace, sim.accessibility, sim.mainQueue, sim.processes}};
    DesktopHistory desktops{sim.windowServer};

    SimulatedDesktop() {
        const Desktop desktop = makeDesktop();
        std::vector<std::int64_t> pids;
        for (const SwitcherList::App& app : desktop.apps) {
            const host::RunningApplication running = sim.workspace.launch("org.example." + app.name, app.name);
            sim.desktop.addApplication(static_cast<std::int32_t>(running.processIdentifier), "org.example." + app.name,
                                       app.name);
            pids.push_back(running.processIdentifier);
        }
        for (const WindowRecord& record : desktop.windows) {
            // The launch hands out its own process ids, so the record's pid serves only as an
            // index: 1007 gives 7, the eighth application launched. The remainder keeps the index
            // within the list.
            const std::size_t app = static_cast<std::size_t>(record.pid - 1000) % pids.size();
            host::SimulatedWindow& window =
                sim.desktop.addWindow(record.windowID, static_cast<std::int32_t>(pids[app]), record.title);
            window.frame = {0, 0, record.size.width, record.size.height};
            window.spaces = record.spaces;
            // Agrees with the active desktop set below, 1; front() relies on each record having at
            // least one desktop.
            window.onScreen = record.spaces.front() == 1;
        }
        sim.desktop.activeSpace = 1;
        sim.desktop.displays = desktop.displays;
        apps.start();
        // Walked backwards because the list is latest first: 2 is recorded first and 200 last,
        // which leaves 200 as the most recent focus.
        for (auto id = desktop.recent.rbegin(); id != desktop.recent.rend(); ++id)
            focus.record(*id);
    }
};

void inventory(benchmark::State& state) {
    SimulatedDesktop desktop;
    const WindowInventory::Sources sources{desktop.apps, desktop.focus, desktop.desktops, desktop.sim.windowServer};
    const auto scope = state.range(0) == 0 ? SwitcherScope::allDesktops : SwitcherScope::currentDesktop;
    for (auto _ : state) {
        // Runs in the timed part, so its small cost is in the figure; it keeps one pass's requests
        // from adding to the next's.
        desktop.sim.desktop.clearRequests();
        benchmark::DoNotOptimize(WindowInventory::items(scope, sources));
    }
}
BENCHMARK(inventory)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void twentyThumbnails(benchmark::State& state) {
    host::SimulatedScreenCapture capture;
    std::map<std::uint32_t, WindowSize> sizes;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t id = 1; id <= 20; ++id) {
        sizes[id] = {1440, 900};
        ids.push_back(id);
    }
    capture.setWindowSizes(sizes);
    // The program's executor on this machine's threads.
    host::SimulatedLog log;
    // Made once outside the loop, so its set-up is not timed, and after the log it is given, so
    // that the log outlives it.
    host::LinuxExecutor executor(log);
    for (auto _ : state)
        benchmark::DoNotOptimize(ThumbnailCache::capture(executor, capture, ids));
}
// Real time, because the default processor time counts the benchmark's own thread and would miss
// work done on the executor's threads.
BENCHMARK(twentyThumbnails)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
