#include "Host/Linux/Processes/LinuxProcesses.h"

#include <cerrno>
#include <csignal>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvella::host {

std::int32_t LinuxProcesses::ownProcessId() const {
    return static_cast<std::int32_t>(::getpid());
}

Processes::WaitOutcome LinuxProcesses::waitForExit(std::int32_t pid) {
    // Held first, before anything is looked at: a request to end that comes while the caller does
    // what the end of the process asks must not cut it short.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);
    const int signals = ::signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
    const auto outcome = [&](WaitOutcome result) {
        if (signals >= 0)
            ::close(signals);
        return result;
    };
    // A request that came before the wait began.
    sigset_t pending;
    sigpending(&pending);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        if (sigismember(&pending, signal)) {
            signalfd_siginfo taken{};
            if (signals >= 0)
                (void)::read(signals, &taken, sizeof taken);
            return outcome(WaitOutcome::terminationRequested);
        }
    // Zero and negative numbers name process groups, never one process: nothing to watch.
    if (pid <= 0)
        return outcome(WaitOutcome::cannotWatch);
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0)
        return outcome(WaitOutcome::cannotWatch);
    pollfd entries[2] = {{pidfd, POLLIN, 0}, {signals, POLLIN, 0}};
    const nfds_t count = signals >= 0 ? 2 : 1;
    while (::poll(entries, count, -1) < 0 && errno == EINTR) {
    }
    ::close(pidfd);
    if ((entries[0].revents & POLLIN) == 0 && count == 2 && (entries[1].revents & POLLIN) != 0) {
        signalfd_siginfo taken{};
        (void)::read(signals, &taken, sizeof taken);
        return outcome(WaitOutcome::terminationRequested);
    }
    return outcome(WaitOutcome::ended);
}

} // namespace corvella::host
