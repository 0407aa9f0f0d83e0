#pragma once

#include "Host/MainQueue.h"

namespace corvella::host {

// The main queue on the Qt event loop of the application's main thread.
class LinuxMainQueue final : public MainQueue {
public:
    void post(std::function<void()> work) override;
    TaskHandle postAfter(double seconds, std::function<void()> work) override;
    TaskHandle repeating(double intervalSeconds, std::function<void()> work) override;
};

} // namespace corvella::host
