#pragma once

#include "Host/MainQueue.h"
#include "Host/ScreenCapture.h"

namespace corvella::host {

// Linux offers the program no screen-capture permission to grant: it is never given, and the content
// query finishes at once, on a later turn of the main queue.
class LinuxScreenCapture final : public ScreenCapture {
public:
    explicit LinuxScreenCapture(MainQueue& mainQueue) : mainQueue_(mainQueue) {}
    bool preflight() override { return false; }
    bool request() override { return false; }
    void queryShareableContent(std::function<void()> finished) override {
        mainQueue_.post(std::move(finished));
    }

private:
    MainQueue& mainQueue_;
};

} // namespace corvella::host
