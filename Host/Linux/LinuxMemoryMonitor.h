#pragma once

#include "Host/MemoryMonitor.h"
#include "Host/ObserverList.h"

#include <filesystem>
#include <memory>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace corvella::host {

// Memory pressure from the kernel's pressure stall figures in /proc/pressure/memory: a rise to a
// warning or to critical (see MemoryPressure::level) is reported once. Where the kernel lets this
// process set pressure triggers on that file (a stall of a tenth of 10 seconds for some tasks, or
// of a twentieth for all), the file is read only when one fires, and then every 5 seconds until
// the pressure is back to normal; elsewhere (older kernels let only privileged processes set
// them) it is read every 5 seconds while observed. Without the file (a kernel built without it)
// nothing is reported.
// Footprints: RssAnon + RssShmem + VmSwap of /proc/<pid>/status; the program is the target of
// /proc/<pid>/exe. The responsible process of one in a desktop application's own control group (a
// cgroup v2 "app-….scope", where the desktop starts each application) is the oldest process of that
// group; other processes have none.
class LinuxMemoryMonitor final : public MemoryMonitor {
public:
    // `root` is where /proc is found: "/" on a running system, a made-up tree in tests.
    explicit LinuxMemoryMonitor(std::filesystem::path root = "/", double pollIntervalSeconds = 5);
    ~LinuxMemoryMonitor() override;

    Subscription observePressure(std::function<void()> ranShort) override;
    std::vector<ProcessFootprint> footprints() const override;

    // Looks at the pressure now, as the timer does.
    void poll();

private:
    std::filesystem::path root_;
    double pollIntervalSeconds_;
    ObserverList<> observers_;
    // Sets the kernel's triggers once; false where they cannot be set.
    bool armTriggers();
    // Polls only where triggers do not tell us enough.
    void updateTimer();

    QTimer* timer_ = nullptr;
    int lastLevel_ = 0;
    bool triedTriggers_ = false;
    std::vector<int> triggers_;
    std::vector<std::unique_ptr<QSocketNotifier>> triggerNotifiers_;
};

} // namespace corvella::host
