#pragma once

#include "CorvellaCore/System/AppUsage.h"
#include "CorvellaCore/System/ProcessListProvider.h"
#include "CorvellaCore/System/ProcessUsage.h"
#include "CorvellaCore/System/SystemStats.h"
#include "CorvellaCore/System/SystemStatsProvider.h"
#include "Host/Executor.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"
#include "Host/Processes.h"
#include "Host/Subscription.h"
#include "Host/Workspace.h"

#include <QObject>

#include <memory>
#include <vector>

namespace corvella {

namespace host {
class Clock;
class NetworkInterfaces;
class ProcessTable;
class SystemReadings;
} // namespace host

// The model behind the system page and the menu-bar panel's overview and system tabs. While at
// least one of them uses it, it takes a full reading and a process listing every 2 seconds (after
// each refresh has landed, so the period is 2 s plus the refresh), publishes the latest reading,
// keeps the last 60 values of the processor load, the memory in use and the processor temperature,
// and derives the running applications with their use. The readings are taken off the main thread
// on the model's serial lane; everything else happens on the main thread.
//
// A refresh under way when the last user stops still lands; the loop then ends. A user that starts
// again while that last refresh is under way takes that loop back instead of starting a second one
// beside it, so the histories never get two values for one period and no process share is measured
// over a fraction of a second.
class SystemViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(corvella::SystemStats current READ current NOTIFY currentChanged)
    Q_PROPERTY(std::vector<double> cpuHistory READ cpuHistory NOTIFY cpuHistoryChanged)
    Q_PROPERTY(std::vector<double> ramHistory READ ramHistory NOTIFY ramHistoryChanged)
    Q_PROPERTY(std::vector<double> tempHistory READ tempHistory NOTIFY tempHistoryChanged)
    Q_PROPERTY(std::vector<corvella::AppUsage> topApps READ topApps NOTIFY topAppsChanged)
    Q_PROPERTY(std::vector<corvella::ProcessUsage> allProcesses READ allProcesses NOTIFY allProcessesChanged)
    Q_PROPERTY(bool hasLoadedOnce READ hasLoadedOnce NOTIFY hasLoadedOnceChanged)

public:
    static constexpr std::size_t historyLength = 60;
    static constexpr double refreshIntervalSeconds = 2.0;

    struct Dependencies {
        // The model's own samplers, whose loads, rates and shares compare with their own previous
        // readings.
        std::shared_ptr<SystemStatsProvider> statsProvider;
        std::shared_ptr<ProcessListProvider> processProvider;
        // Where the readings run, so each provider is called one call at a time.
        std::shared_ptr<host::SerialLane> lane;
        host::MainQueue& mainQueue;
        // The running applications, followed while the model has users.
        host::Workspace& workspace;
        // This program's own process, left out of the applications' use.
        host::Processes& processes;
    };

    // What the model's own samplers read, and what the model needs beside them. The composition
    // fills it from the host; every service outlives the model.
    struct Services {
        host::SystemReadings& systemReadings;
        host::NetworkInterfaces& networkInterfaces;
        host::ProcessTable& processTable;
        host::Clock& clock;
        host::Executor& executor;
        host::MainQueue& mainQueue;
        host::Workspace& workspace;
        host::Processes& processes;
    };

    explicit SystemViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~SystemViewModel() override;

    // Samplers of its own over the readings of `host`, on a serial lane of their own
    // ("system-readings").
    static Dependencies ownSamplers(const Services& host);

    // One more user; starts the loop when none runs.
    void start();
    // One user fewer (never below none); the loop stops when none is left.
    void stop();
    // Whether a loop runs (for a user, or finishing its last refresh for none).
    bool isLooping() const { return loop_ != nullptr; }

    const SystemStats& current() const { return current_; }
    const std::vector<double>& cpuHistory() const { return cpuHistory_; }
    const std::vector<double>& ramHistory() const { return ramHistory_; }
    const std::vector<double>& tempHistory() const { return tempHistory_; }
    const std::vector<AppUsage>& topApps() const { return topApps_; }
    const std::vector<ProcessUsage>& allProcesses() const { return allProcesses_; }
    bool hasLoadedOnce() const { return hasLoadedOnce_; }
    // How much of the running applications the desktop lets the model see (asked as it is read).
    host::RunningApplicationsReach appsReach() const {
        return dependencies_.workspace.runningApplicationsReach();
    }

signals:
    void currentChanged();
    void cpuHistoryChanged();
    void ramHistoryChanged();
    void tempHistoryChanged();
    void topAppsChanged();
    void allProcessesChanged();
    void hasLoadedOnceChanged();

private:
    struct Loop {
        bool cancelled = false;
        bool refreshing = false;
        host::TaskHandle sleep;
    };

    void turn(const std::shared_ptr<Loop>& loop);
    void landReading(const std::shared_ptr<Loop>& loop, SystemStats reading);
    void landListing(const std::shared_ptr<Loop>& loop, std::vector<ProcessUsage> listing);
    void append(std::vector<double>& history, double value);
    std::vector<WorkspaceApp> workspaceApps() const;

    Dependencies dependencies_;
    // The loop that runs for the users, and a cancelled one whose last refresh is still under way.
    std::shared_ptr<Loop> loop_;
    std::shared_ptr<Loop> finishing_;
    int users_ = 0;
    // Held while the model has users: the workspace then keeps its list of running applications
    // from the desktop's events, and each refresh reads that list instead of every process.
    std::vector<host::Subscription> following_;

    SystemStats current_;
    std::vector<double> cpuHistory_;
    std::vector<double> ramHistory_;
    std::vector<double> tempHistory_;
    std::vector<AppUsage> topApps_;
    std::vector<ProcessUsage> allProcesses_;
    bool hasLoadedOnce_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
