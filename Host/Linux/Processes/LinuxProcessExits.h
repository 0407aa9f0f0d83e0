#pragma once

#include "Host/Lifetime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace corvella::host {

// Tells when watched processes end, through a pidfd for each (readable once its process has
// ended) read on the main thread's loop: nothing is looked at while they run.
class LinuxProcessExits {
public:
    using Ended = std::function<void(std::int64_t pid)>;

    // `ended` is called through `mainQueue`.
    LinuxProcessExits(MainQueue& mainQueue, Ended ended);
    ~LinuxProcessExits();
    LinuxProcessExits(const LinuxProcessExits&) = delete;
    LinuxProcessExits& operator=(const LinuxProcessExits&) = delete;

    // Whether this system hands out pidfds (Linux 5.3 and later).
    static bool available();

    // Starts watching a process; false when it cannot be (it is gone, or no pidfd). Watching one
    // that is watched already keeps the watch it has. `ended` is called once, later on the main
    // thread's loop, and the process is then no longer watched.
    bool watch(std::int64_t pid);
    void unwatch(std::int64_t pid);
    void clear();
    bool isWatching(std::int64_t pid) const { return watches_.contains(pid); }

private:
    struct Watch;
    void ended(std::int64_t pid);

    MainQueue& mainQueue_;
    Ended ended_;
    std::map<std::int64_t, std::unique_ptr<Watch>> watches_;
    Lifetime lifetime_;
};

} // namespace corvella::host
