/*
 * Runs a self-renewing loop: step() takes a reading on the lane, its delivery on the main queue
 * appends the value and schedules the next step(). Each loop carries its own task handle through
 * these hops, and cancelling that handle is what ends it.
 */
#include "CorvellaApp/System/MenuBarStatsViewModel.h"

#include "Host/Host.h"

namespace corvella {

MenuBarStatsViewModel::MenuBarStatsViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {}

MenuBarStatsViewModel::~MenuBarStatsViewModel() {
    loopTask_.cancel();
    sleep_.cancel();
}

void MenuBarStatsViewModel::start() {
    if (loopTask_.isValid())
        return;
    loopTask_ = host::TaskHandle::make();
    emit loopTaskChanged();
    lifetime_.handle().post(dependencies_.mainQueue, [this, loop = loopTask_] { step(loop); });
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
    // Checks the handle passed along, not loopTask_, which after a stop and a new start() already
    // belongs to another loop.
    if (loop.isCancelled())
        return;
    host::runThenDeliver(
        *dependencies_.lane, dependencies_.mainQueue, lifetime_,
        [provider = dependencies_.statsProvider](std::stop_token) { return provider->snapshotLight().cpuPercent; },
        [this, loop](double cpu) {
            // Appended before the check, so a reading under way at a stop is kept.
            append(cpu);
            if (loop.isCancelled())
                return;
            sleep_ = dependencies_.mainQueue.postAfter(interval, lifetime_.guard([this, loop] { step(loop); }));
        });
}

void MenuBarStatsViewModel::appendClamped(std::vector<double>& history, double value) {
    history.push_back(value);
    // With 24 values held, a 25th drops the oldest one.
    if (history.size() > historyLimit)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(historyLimit));
}

void MenuBarStatsViewModel::append(double value) {
    appendClamped(cpuHistory_, value);
    emit cpuHistoryChanged();
}

} // namespace corvella
