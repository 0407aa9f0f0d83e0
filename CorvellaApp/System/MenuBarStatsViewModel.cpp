#include "CorvellaApp/System/MenuBarStatsViewModel.h"

#include "CorvellaApp/System/SystemStatsService.h"
#include "Host/Host.h"

namespace corvella {

MenuBarStatsViewModel::MenuBarStatsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

MenuBarStatsViewModel::~MenuBarStatsViewModel() {
    loopTask_.cancel();
    sleep_.cancel();
}

MenuBarStatsViewModel& MenuBarStatsViewModel::shared() {
    static MenuBarStatsViewModel* const instance = [] {
        host::Host& host = host::current();
        // A serial lane of its own, idle between readings; kept, like the model, for the life of
        // the program.
        return new MenuBarStatsViewModel({
            .statsProvider = std::make_shared<SystemStatsService>(host.systemReadings, host.clock),
            .mainQueue = host.mainQueue,
            .executor = host::runnerOn(host.executor.serialLane("menu-bar-stats")),
        });
    }();
    return *instance;
}

void MenuBarStatsViewModel::start() {
    if (loopTask_.isValid())
        return;
    loopTask_ = host::TaskHandle::make();
    emit loopTaskChanged();
    dependencies_.mainQueue.post([this, alive = std::weak_ptr<int>(lifetime_), loop = loopTask_] {
        if (alive.lock())
            step(loop);
    });
}

void MenuBarStatsViewModel::cancelLoopTask() {
    if (!loopTask_.isValid())
        return;
    loopTask_.cancel();
    sleep_.cancel();
    loopTask_ = {};
    sleep_ = {};
    emit loopTaskChanged();
}

void MenuBarStatsViewModel::step(host::TaskHandle loop) {
    if (loop.isCancelled())
        return;
    std::shared_ptr<SystemStatsProvider> provider = dependencies_.statsProvider;
    host::MainQueue& mainQueue = dependencies_.mainQueue;
    dependencies_.executor([this, provider, &mainQueue, alive = std::weak_ptr<int>(lifetime_), loop] {
        const double cpu = provider->snapshotLight().cpuPercent;
        mainQueue.post([this, alive, loop, cpu] {
            if (!alive.lock())
                return;
            append(cpu);
            if (loop.isCancelled())
                return;
            sleep_ = dependencies_.mainQueue.postAfter(interval, [this, alive, loop] {
                if (alive.lock())
                    step(loop);
            });
        });
    });
}

void MenuBarStatsViewModel::appendClamped(std::vector<double>& history, double value) {
    history.push_back(value);
    if (history.size() > historyLimit)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(historyLimit));
}

void MenuBarStatsViewModel::append(double value) {
    appendClamped(cpuHistory_, value);
    emit cpuHistoryChanged();
}

} // namespace corvella
