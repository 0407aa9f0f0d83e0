#pragma once

#include "CorvellaCore/System/SystemStatsProvider.h"

#include <atomic>
#include <deque>
#include <functional>
#include <utility>

namespace corvella::test {

// A sampler of the machine that hands out the readings a test lines up, in order, and the last one
// again once they run out (the unread reading while none is lined up). A light reading is taken
// from the same line, unless the sampler is made with `LightReadings::unread`: then a holder that
// should take full readings only shows nothing if it takes a light one. `during` runs once, inside
// the next reading of either kind, before the reading is taken: it may call back into its holder.
class ScriptedStats final : public SystemStatsProvider {
public:
    enum class LightReadings { fromTheLine, unread };

    explicit ScriptedStats(LightReadings light = LightReadings::fromTheLine) : light_(light) {}

    SystemStats snapshot() override {
        ++calls;
        runDuring();
        if (readings.size() > 1) {
            SystemStats next = std::move(readings.front());
            readings.pop_front();
            return next;
        }
        return readings.empty() ? SystemStats{} : readings.front();
    }
    SystemStats snapshotLight() override {
        ++lightCalls;
        if (light_ == LightReadings::fromTheLine)
            return snapshot();
        ++calls;
        runDuring();
        return {};
    }

    // The reading handed out once the others have been, for a test to change in place; lines up the
    // unread reading when none is lined up.
    SystemStats& lastReading() {
        if (readings.empty())
            readings.emplace_back();
        return readings.back();
    }

    // A reading whose only measured field is the processor's load.
    static SystemStats load(double cpuPercent) {
        SystemStats stats;
        stats.cpuPercent = cpuPercent;
        return stats;
    }

    std::deque<SystemStats> readings;
    std::function<void()> during;
    // Readings taken, light ones included, and the light ones alone.
    std::atomic<int> calls = 0;
    std::atomic<int> lightCalls = 0;

private:
    // Taken out before it runs, so that it may set another hook or take another reading.
    void runDuring() {
        if (during)
            std::exchange(during, nullptr)();
    }

    LightReadings light_;
};

} // namespace corvella::test
