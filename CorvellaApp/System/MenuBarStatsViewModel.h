#pragma once

#include "CorvellaCore/System/SystemStatsProvider.h"
#include "Host/Executor.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"

#include <QObject>

#include <cstddef>
#include <memory>
#include <vector>

namespace corvella {

// The processor figures the status item can show: while its loop runs it takes a light reading of
// the machine every 2 seconds and keeps the last 24 processor loads, oldest first. The loop is
// started with `start()` and stopped by whoever shows the figures, through `cancelLoopTask()`; the
// history survives a stop. Every reading counts as a change of the history, even when the values
// end up equal, so a redraw follows each one. Main thread only; the readings themselves run on the
// executor.
class MenuBarStatsViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::vector<double> cpuHistory READ cpuHistory NOTIFY cpuHistoryChanged)
    Q_PROPERTY(bool hasLoopTask READ hasLoopTask NOTIFY loopTaskChanged)

public:
    static constexpr std::size_t historyLimit = 24;
    static constexpr double interval = 2.0;

    struct Dependencies {
        // The model's own sampler, whose counter deltas belong to this model alone.
        std::shared_ptr<SystemStatsProvider> statsProvider;
        host::MainQueue& mainQueue;
        // Where readings are taken, off the main thread; one at a time is enough, since a reading
        // finishes before the next is asked for.
        std::shared_ptr<host::SerialLane> lane;
    };

    explicit MenuBarStatsViewModel(Dependencies dependencies, QObject* parent = nullptr);
    ~MenuBarStatsViewModel() override;

    const std::vector<double>& cpuHistory() const { return cpuHistory_; }
    // Whether a loop runs (has not been cancelled).
    bool hasLoopTask() const { return loopTask_.isValid(); }

    // Starts the loop unless one runs; returns at once. The first reading is taken on the next
    // turn of the main queue, the next ones 2 seconds after each reading arrived.
    void start();
    // Cancels the running loop and forgets it; nothing when none runs. A reading already under way
    // still adds its value; no further reading is taken.
    void cancelLoopTask();

    // Appends `value`, keeping the newest `historyLimit` values.
    static void appendClamped(std::vector<double>& history, double value);

signals:
    void cpuHistoryChanged();
    void loopTaskChanged();

private:
    void step(host::TaskHandle loop);
    void append(double value);

    Dependencies dependencies_;
    std::vector<double> cpuHistory_;
    host::TaskHandle loopTask_;
    host::TaskHandle sleep_;
    host::Lifetime lifetime_;
};

} // namespace corvella
