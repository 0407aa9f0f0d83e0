#pragma once

#include "Host/ChildProcesses.h"

namespace corvella::host {

// The confinement of child programs by bubblewrap: an empty root with the system's own folders
// read-only, the program's folder and the readable paths read-only, only the writable path
// writable, its own /dev and /proc, no network, process, IPC and host-name namespaces of its own,
// and an end when the program that started it ends. Whether bubblewrap can make its namespaces on
// this machine is checked once per bubblewrap found, for the life of the process, by a confined
// run of `true`.
class LinuxConfinement {
public:
    // `processes` finds bubblewrap and `true` and starts the check; it outlives this object.
    explicit LinuxConfinement(ChildProcesses& processes) : processes_(processes) {}

    void prepare();
    Expected<ProcessLaunch, ConfinementRefusal> confined(const std::filesystem::path& program,
                                                             const std::vector<std::string>& arguments,
                                                             const Confinement& confinement);

private:
    ChildProcesses& processes_;
};

} // namespace corvella::host
