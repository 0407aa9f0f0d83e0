#pragma once

#include "Host/ArrivalWatch.h"

#include <memory>
#include <thread>
#include <unordered_map>

namespace corvella::host {

// Arrivals through inotify: every folder below the watched one is watched as soon as it is
// reported, then listed, so that what was made in it before its watch began is reported too.
class LinuxArrivalWatch final : public ArrivalWatch {
public:
    // None when inotify cannot be used or the folder cannot be watched.
    static std::unique_ptr<LinuxArrivalWatch> start(const std::filesystem::path& folder, Handler handler);
    ~LinuxArrivalWatch() override;
    LinuxArrivalWatch(const LinuxArrivalWatch&) = delete;
    LinuxArrivalWatch& operator=(const LinuxArrivalWatch&) = delete;

    bool finish() override;

private:
    LinuxArrivalWatch(int events, int wake, Handler handler);
    void run();
    // Reads and reports every event waiting.
    void readEvents();
    // Watches the folder, then reports what it holds already, and so on down.
    void watchFolder(const std::filesystem::path& folder);
    void arrived(const std::filesystem::path& item, bool isFolder);

    int events_;
    int wake_;
    Handler handler_;
    std::unordered_map<int, std::filesystem::path> folders_;
    // Only the watch's thread touches it until the thread has ended.
    bool complete_ = true;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace corvella::host
