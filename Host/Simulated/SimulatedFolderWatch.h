#pragma once

#include "Host/FolderWatch.h"

namespace corvella::host {

// Folder changes for tests: the test reports changes with `change`, delivered at once.
class SimulatedFolderWatch final : public FolderWatch {
public:
    bool start(double latencySeconds, ChangeHandler handler) override {
        latency = latencySeconds;
        handler_ = std::move(handler);
        ++starts;
        return available;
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
