#include "Host/Linux/Processes/LinuxProcesses.h"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvella::host {

std::int32_t LinuxProcesses::ownProcessId() const {
    return static_cast<std::int32_t>(::getpid());
}

Processes::WaitOutcome LinuxProcesses::waitForExit(std::int32_t pid) {
    // Zero and negative numbers name process groups, never one process: nothing to watch.
    if (pid <= 0)
        return WaitOutcome::cannotWatch;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0)
        return WaitOutcome::cannotWatch;
    pollfd entry{pidfd, POLLIN, 0};
    while (::poll(&entry, 1, -1) < 0 && errno == EINTR) {
    }
    ::close(pidfd);
    return WaitOutcome::ended;
}

} // namespace corvella::host
