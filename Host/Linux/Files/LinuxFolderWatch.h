#pragma once

#include "Host/FolderWatch.h"
#include "Host/MainQueue.h"

#include <map>
#include <memory>
#include <set>

class QSocketNotifier;

namespace corvella::host {

// Folder changes through inotify (entries made, removed and moved in or out, the folder itself
// removed or moved), read on the main thread's loop and gathered over the latency.
class LinuxFolderWatch final : public FolderWatch {
public:
    explicit LinuxFolderWatch(MainQueue& queue);
    ~LinuxFolderWatch() override;
    LinuxFolderWatch(const LinuxFolderWatch&) = delete;
    LinuxFolderWatch& operator=(const LinuxFolderWatch&) = delete;

    Done<std::error_code> start(double latencySeconds, ChangeHandler handler) override;
    void setFolders(const std::vector<std::string>& folders) override;

private:
    void readEvents();
    void deliver();

    MainQueue& queue_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    double latency_ = 0;
    ChangeHandler handler_;
    std::map<int, std::string> folderOfWatch_;
    std::map<std::string, int> watchOfFolder_;
    std::set<std::string> changed_;
    TaskHandle delivery_;
};

} // namespace corvella::host
