#pragma once

#include "Host/ChildProcesses.h"

#include <future>
#include <map>
#include <mutex>

namespace corvella::host {

// The confinement of child programs by bubblewrap: an empty root with the system's own folders
// read-only, the program's folder and the readable paths read-only, only the writable path
// writable, its own /dev and /proc, no network, process, IPC and host-name namespaces of its own,
// and an end when the program that started it ends. Whether bubblewrap can make its namespaces on
// this machine is checked once per bubblewrap found, for the life of this object, by a confined
// run of `true`; the object waits for a check still running when it ends, so the check never
// outlives what it starts its run through.
class LinuxConfinement {
public:
    // `processes` finds bubblewrap and `true` and starts the check; it outlives this object.
    explicit LinuxConfinement(ChildProcesses& processes) : processes_(processes) {}
    ~LinuxConfinement();
    LinuxConfinement(const LinuxConfinement&) = delete;
    LinuxConfinement& operator=(const LinuxConfinement&) = delete;

    void prepare();
    Expected<ProcessLaunch, ConfinementRefusal> confined(const std::filesystem::path& program,
                                                             const std::vector<std::string>& arguments,
                                                             const Confinement& confinement);

private:
    // Whether bubblewrap at `launcher` can make its namespaces here, asked once per launcher.
    std::shared_future<bool> check(const std::filesystem::path& launcher);

    ChildProcesses& processes_;
    std::mutex mutex_;
    std::map<std::filesystem::path, std::shared_future<bool>> answers_;
};

} // namespace corvella::host
