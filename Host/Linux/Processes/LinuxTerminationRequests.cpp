/*
 * Carries termination signals from a signal handler to a callback on the Qt event loop. The
 * handler only writes the signal's number into a pipe; a notifier on the read end wakes the loop,
 * which empties the pipe and calls the callback once per number. The write end and the earlier
 * signal actions are global to the process, so one listener can live at a time.
 */
#include "Host/Linux/Processes/LinuxTerminationRequests.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace corvella::host {

namespace {

constexpr int heardSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end while a listener lives; -1 otherwise. Read by the signal handler.
std::atomic<int> writeEnd{-1};
// Holds the earlier actions in the order of `heardSignals`; the destructor puts them back by the
// same index.
struct sigaction previous[std::size(heardSignals)];

void onSignal(int signal) {
    const int saved = errno;
    const int descriptor = writeEnd.load();
    if (descriptor >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe holds requests enough already.
        (void)!::write(descriptor, &number, 1);
    }
    // The handler may interrupt code that is about to check errno, so the write must leave no
    // trace in it.
    errno = saved;
}

} // namespace

std::unique_ptr<LinuxTerminationRequests> LinuxTerminationRequests::listen(std::function<void(int)> requested) {
    if (writeEnd.load() >= 0)
        return nullptr;
    int ends[2];
    // Non-blocking at both ends: the handler must not stall on a full pipe, and `readRequests`
    // must return once the pipe is empty.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return nullptr;
    // Set before the handlers are installed, so the first signal already finds the pipe.
    writeEnd.store(ends[1]);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < std::size(heardSignals); ++index)
        ::sigaction(heardSignals[index], &action, &previous[index]);
    return std::unique_ptr<LinuxTerminationRequests>(new LinuxTerminationRequests(ends[0], std::move(requested)));
}

LinuxTerminationRequests::LinuxTerminationRequests(int readEnd, std::function<void(int)> requested)
    : readEnd_(readEnd), requested_(std::move(requested)) {
    notifier_ = new QSocketNotifier(static_cast<qintptr>(readEnd_), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { readRequests(); });
}

LinuxTerminationRequests::~LinuxTerminationRequests() {
    for (std::size_t index = 0; index < std::size(heardSignals); ++index)
        ::sigaction(heardSignals[index], &previous[index], nullptr);
    const int descriptor = writeEnd.exchange(-1);
    if (descriptor >= 0)
        ::close(descriptor);
    delete notifier_;
    ::close(readEnd_);
}

void LinuxTerminationRequests::readRequests() {
    unsigned char numbers[16];
    for (;;) {
        const ssize_t read = ::read(readEnd_, numbers, sizeof numbers);
        if (read <= 0)
            return;
        for (ssize_t index = 0; index < read; ++index)
            if (requested_)
                requested_(numbers[index]);
    }
}

} // namespace corvella::host
