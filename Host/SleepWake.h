#pragma once

#include <functional>

namespace corvella::host {

// The machine's sleep and wake, as far as the program needs them: it is told when the machine
// has woken up. Main thread only; the handler runs on the main thread.
class SleepWake {
public:
    virtual ~SleepWake() = default;

    // Who is told after every wake from sleep; replaces the earlier handler.
    virtual void setWakeHandler(std::function<void()> handler) = 0;
};

} // namespace corvella::host
