#pragma once

#include "Host/MemoryMonitor.h"
#include "Host/ObserverList.h"

#include <filesystem>
#include <memory>

class QTimer;

namespace corvella::host {

// Memory pressure from the kernel's pressure stall figures in /proc/pressure/memory, looked at every
// 5 seconds while observed: a rise to a warning or to critical (see MemoryPressure::level) is
// reported once. Unprivileged pressure triggers need a newer kernel than this system's, so it polls;
// without the file (a kernel built without it) nothing is reported.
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
    std::shared_ptr<int> observerCount_ = std::make_shared<int>(0);
    QTimer* timer_ = nullptr;
    int lastLevel_ = 0;
};

} // namespace corvella::host
