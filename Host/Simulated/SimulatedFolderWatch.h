/*
 * Keeps the handler given to `start` and calls it from `change` before that returns; the reported
 * folders are passed on as they are, not compared with `watched`.
 */
#pragma once

#include "Host/FolderWatch.h"

#include <cerrno>

namespace corvella::host {

// Folder changes for tests: the test reports changes with `change`, delivered at once.
class SimulatedFolderWatch final : public FolderWatch {
public:
    Done<std::error_code> start(double latencySeconds, ChangeHandler handler) override {
        latency = latencySeconds;
        handler_ = std::move(handler);
        ++starts;
        // The counter has already gone up here, so a refused start counts in `starts` too.
        if (!available)
            return fileFailure(ENOSYS, "starting a folder watch");
        return done;
    }
    void setFolders(const std::vector<std::string>& folders) override { watched = folders; }

    void change(const std::vector<std::string>& folders) {
        if (handler_)
            handler_(folders);
    }

    bool available = true;
    int starts = 0;
    double latency = 0;
    std::vector<std::string> watched;

private:
    ChangeHandler handler_;
};

} // namespace corvella::host
