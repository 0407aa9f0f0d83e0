/*
 * Runs the sampling loop behind the system page and keeps its results and short histories. One
 * refresh has two legs: turn() takes a snapshot on the lane and landReading() stores it, then the
 * processes are listed on the lane and landListing() stores them and sets the sleep before the
 * next turn. start() and stop() count users, and a loop exists while there is at least one. A loop
 * stopped in the middle of a refresh is parked in finishing_, so that a quick restart resumes it
 * rather than running two side by side.
 */
#include "CorvellaApp/System/SystemViewModel.h"

#include "CorvellaApp/System/ProcessListService.h"
#include "CorvellaApp/System/SystemNetworkReader.h"
#include "CorvellaApp/System/SystemStatsService.h"

#include <algorithm>

namespace corvella {

SystemViewModel::SystemViewModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
    // Gives the topology a defined value, a flat one of zero cores, until the first snapshot
    // replaces it.
    current_.cpuTopology = CPUTopology::flat(0);
}

SystemViewModel::~SystemViewModel() {
    // Covers both the running loop and one still finishing, either of which may be null. The flag
    // stops further turns and cancel() drops a waiting one.
    for (const auto& loop : {loop_, finishing_}) {
        if (loop) {
            loop->cancelled = true;
            loop->sleep.cancel();
        }
    }
}

SystemViewModel::Dependencies SystemViewModel::ownSamplers(const Services& host) {
    // Its own samplers: their loads, rates and shares compare with their own previous readings.
    auto network = std::make_shared<SystemNetworkReader>(host.networkInterfaces, host.clock);
    return {
        .statsProvider = std::make_shared<SystemStatsService>(host.systemReadings, host.clock, network),
        .processProvider = std::make_shared<ProcessListService>(host.processTable, host.clock),
        // A serial lane: the samplers' calls run one at a time, in order.
        .lane = host.executor.serialLane("system-readings"),
        .mainQueue = host.mainQueue,
        .workspace = host.workspace,
        .processes = host.processes,
    };
}

void SystemViewModel::start() {
    // Only the first user subscribes. The callbacks do nothing; the handles stay in following_
    // until the last user leaves.
    if (++users_ == 1 && following_.empty()) {
        host::Workspace& workspace = dependencies_.workspace;
        following_.push_back(workspace.observeLaunches([](const host::RunningApplication&) {}));
        following_.push_back(workspace.observeTerminations([](const host::RunningApplication&) {}));
    }
    // A further user joins the loop that is already running and only raises the count.
    if (loop_)
        return;
    if (finishing_) {
        // Its last refresh is still under way: let it go on instead of starting a second loop.
        loop_ = std::move(finishing_);
        // Clearing the flag is enough to resume: landListing() looks at it at the end of the
        // refresh and then sets the next sleep as usual.
        loop_->cancelled = false;
        return;
    }
    loop_ = std::make_shared<Loop>();
    turn(loop_);
}

void SystemViewModel::stop() {
    // The count does not go below zero, so a surplus stop() cannot swallow the next start().
    users_ = std::max(users_ - 1, 0);
    if (users_ == 0)
        following_.clear();
    if (users_ > 0 || !loop_)
        return;
    loop_->cancelled = true;
    loop_->sleep.cancel();
    // During a refresh there is no sleep to cancel and results are still to come, so the loop is
    // kept for start() to find. Between refreshes cancelling the sleep ends it, and it can be let
    // go.
    if (loop_->refreshing)
        finishing_ = loop_;
    loop_.reset();
}

void SystemViewModel::turn(const std::shared_ptr<Loop>& loop) {
    // Catches a turn that comes up after its loop was stopped.
    if (loop->cancelled)
        return;
    // Stays true through both legs, until landListing() has stored the process list.
    loop->refreshing = true;
    // The work on the lane holds its own pointer to the provider and does not touch the model; the
    // model's fields are changed only in the delivery, which goes through the main queue.
    host::runThenDeliver(
        *dependencies_.lane, dependencies_.mainQueue, lifetime_,
        [stats = dependencies_.statsProvider](std::stop_token) { return stats->snapshot(); },
        [this, loop](SystemStats reading) { landReading(loop, std::move(reading)); });
}

// Does not check `cancelled`: a refresh that has begun is carried through its second leg even if
// the page was hidden meanwhile.
void SystemViewModel::landReading(const std::shared_ptr<Loop>& loop, SystemStats reading) {
    // An unchanged reading sends no currentChanged, yet the histories below still gain a point, so
    // they advance with each refresh.
    if (!(reading == current_)) {
        current_ = std::move(reading);
        emit currentChanged();
    }
    append(cpuHistory_, current_.cpuPercent);
    emit cpuHistoryChanged();
    // A total of 0 means the memory size was not read and would divide by zero, so it counts as 0
    // percent. Otherwise 4096 of 16384 MB gives 25.0.
    const double ramPercent = current_.ramTotalMB == 0 ? 0.0
                                                       : static_cast<double>(current_.ramUsedMB) /
                                                             static_cast<double>(current_.ramTotalMB) * 100.0;
    append(ramHistory_, ramPercent);
    emit ramHistoryChanged();
    // A missing temperature adds no point, so this history can be shorter than the other two and
    // does not line up with them by index.
    if (current_.cpuTempCelsius) {
        append(tempHistory_, *current_.cpuTempCelsius);
        emit tempHistoryChanged();
    }

    // Started only now, so that landListing() works with the memory total of this same refresh.
    host::runThenDeliver(
        *dependencies_.lane, dependencies_.mainQueue, lifetime_,
        [processes = dependencies_.processProvider](std::stop_token) { return processes->processUsages(); },
        [this, loop](std::vector<ProcessUsage> listing) { landListing(loop, std::move(listing)); });
}

void SystemViewModel::landListing(const std::shared_ptr<Loop>& loop, std::vector<ProcessUsage> listing) {
    topApps_ = topAppUsages(workspaceApps(), listing, current_.ramTotalMB,
                            dependencies_.processes.ownProcessId());
    emit topAppsChanged();
    // Sorted before the comparison below, because allProcesses_ is stored sorted. The sort is
    // stable: processes with equal load keep the order of the listing.
    std::stable_sort(listing.begin(), listing.end(), [](const ProcessUsage& a, const ProcessUsage& b) {
        return a.cpuPercent > b.cpuPercent;
    });
    if (listing != allProcesses_) {
        allProcesses_ = std::move(listing);
        emit allProcessesChanged();
    }
    // Set only after both legs have landed, so whoever waits for it finds the reading and the
    // process list filled.
    if (!hasLoadedOnce_) {
        hasLoadedOnce_ = true;
        emit hasLoadedOnceChanged();
    }

    // Comes after the signals above: if a receiver calls stop(), the loop still counts as
    // refreshing, is parked in finishing_, and is released by the next lines.
    loop->refreshing = false;
    if (finishing_ == loop)
        finishing_.reset();
    if (loop->cancelled)
        return;
    // The wait begins when the refresh ends, so the time between two readings is the interval plus
    // the time a refresh takes, and refreshes of one loop cannot overlap.
    loop->sleep =
        dependencies_.mainQueue.postAfter(refreshIntervalSeconds, lifetime_.guard([this, loop] { turn(loop); }));
}

void SystemViewModel::append(std::vector<double>& history, double value) {
    history.push_back(value);
    // Drops the oldest values from the front, so the newest historyLength remain in order of time.
    if (history.size() > historyLength)
        history.erase(history.begin(), history.end() - static_cast<std::ptrdiff_t>(historyLength));
}

std::vector<WorkspaceApp> SystemViewModel::workspaceApps() const {
    host::Workspace& workspace = dependencies_.workspace;
    // There may be no frontmost application; then none of the entries is marked active.
    const std::optional<host::RunningApplication> front = workspace.frontmostApplication();
    std::vector<WorkspaceApp> apps;
    for (const host::RunningApplication& running : workspace.runningApplications()) {
        WorkspaceApp app;
        app.pid = static_cast<std::int32_t>(running.processIdentifier);
        app.bundleIdentifier = running.bundleIdentifier;
        app.localizedName = running.localizedName;
        // The icon is looked up by bundle identifier, so an application without one, or one not
        // found as installed, keeps the default icon.
        if (running.bundleIdentifier) {
            if (const auto installed = workspace.installedApplication(*running.bundleIdentifier))
                app.icon = installed->icon;
        }
        app.isHidden = running.hidden;
        app.isActive = front && front->processIdentifier == running.processIdentifier;
        apps.push_back(std::move(app));
    }
    return apps;
}

} // namespace corvella
