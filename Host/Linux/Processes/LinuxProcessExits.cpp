/*
 * Turns the end of a process into one call on the main queue. Each watch owns a pidfd and the
 * notifier that listens to it; when the pidfd becomes readable, the notifier is switched off and a
 * posted task removes the watch and then calls the callback. The map entry decides whether an end
 * is still reported, so a watch removed before the task runs stays silent.
 */
#include "Host/Linux/Processes/LinuxProcessExits.h"

#include <QSocketNotifier>

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#ifndef SYS_pidfd_open
// Older system headers lack this name, and the call below could not be compiled against them.
#define SYS_pidfd_open 434
#endif

namespace corvella::host {

namespace {

int openPidfd(std::int64_t pid) {
    if (pid <= 0)
        return -1;
    return static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0U));
}

} // namespace

struct LinuxProcessExits::Watch {
    explicit Watch(int descriptor) : fd(descriptor), notifier(descriptor, QSocketNotifier::Read) {}
    ~Watch() {
        // The notifier outlives this destructor's body, so it is disabled before the descriptor it
        // listens to is closed.
        notifier.setEnabled(false);
        ::close(fd);
    }
    int fd;
    QSocketNotifier notifier;
};

LinuxProcessExits::LinuxProcessExits(MainQueue& mainQueue, Ended ended)
    : mainQueue_(mainQueue), ended_(std::move(ended)) {}

LinuxProcessExits::~LinuxProcessExits() = default;

bool LinuxProcessExits::available() {
    static const bool answer = [] {
        const int fd = openPidfd(::getpid());
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }();
    return answer;
}

bool LinuxProcessExits::watch(std::int64_t pid) {
    if (watches_.contains(pid))
        return true;
    const int fd = openPidfd(pid);
    if (fd < 0)
        return false;
    auto watch = std::make_unique<Watch>(fd);
    QSocketNotifier* notifier = &watch->notifier;
    QObject::connect(notifier, &QSocketNotifier::activated, [this, notifier, pid] {
        // Told once, from the loop rather than from inside the notifier, so the one told may end
        // the watch.
        notifier->setEnabled(false);
        lifetime_.handle().post(mainQueue_, [this, pid] { ended(pid); });
    });
    watches_.emplace(pid, std::move(watch));
    return true;
}

void LinuxProcessExits::unwatch(std::int64_t pid) {
    watches_.erase(pid);
}

void LinuxProcessExits::clear() {
    while (!watches_.empty())
        unwatch(watches_.begin()->first);
}

void LinuxProcessExits::ended(std::int64_t pid) {
    // Erasing comes before the callback, which therefore finds the process unwatched and may watch
    // that id again.
    if (watches_.erase(pid) == 0)
        return; // no longer watched
    if (ended_)
        ended_(pid);
}

} // namespace corvella::host
