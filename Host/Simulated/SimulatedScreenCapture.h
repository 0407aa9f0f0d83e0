#pragma once

#include "Host/ScreenCapture.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace corvella::host {

// The screen-capture permission as the test sets it. Content queries wait until the test finishes them.
class SimulatedScreenCapture final : public ScreenCapture {
public:
    bool preflight() override { return granted; }
    bool request() override {
        ++requestCount;
        return granted;
    }
    void queryShareableContent(std::function<void()> finished) override {
        ++queryCount;
        pendingQueries_.push_back(std::move(finished));
    }

    // A picture of a window listed in `windowSizes` whose chosen size is given, filled with the low
    // byte of its number; absent for any other window. Counts every call.
    std::optional<WindowPicture> captureWindow(std::uint32_t windowID,
                                               const PictureSize& pictureSize) override {
        ++captureCount;
        std::optional<WindowSize> points;
        {
            const std::lock_guard lock(mutex_);
            if (const auto found = windowSizes.find(windowID); found != windowSizes.end())
                points = found->second;
        }
        if (!points)
            return std::nullopt;
        const auto size = pictureSize(*points);
        if (!size)
            return std::nullopt;
        return WindowPicture{
            size->width, size->height,
            std::vector<std::uint8_t>(std::size_t(size->width) * std::size_t(size->height) * 4,
                                      std::uint8_t(windowID & 0xFF))};
    }
    // Sets the windows pictures can be taken of, by number, with their sizes in points.
    void setWindowSizes(std::map<std::uint32_t, WindowSize> sizes) {
        const std::lock_guard lock(mutex_);
        windowSizes = std::move(sizes);
    }

    // Finishes every pending content query (successfully or not: callers cannot tell).
    std::size_t finishQueries() {
        auto pending = std::move(pendingQueries_);
        pendingQueries_.clear();
        for (auto& finished : pending)
            finished();
        return pending.size();
    }

    bool granted = false;
    int requestCount = 0;
    int queryCount = 0;
    std::atomic<int> captureCount = 0;

private:
    std::mutex mutex_;
    std::map<std::uint32_t, WindowSize> windowSizes;
    std::vector<std::function<void()>> pendingQueries_;
};

} // namespace corvella::host
