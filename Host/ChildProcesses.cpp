#include "Host/ChildProcesses.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <system_error>
#include <unistd.h>

namespace corvella::host {

void StartGate::close(int& descriptor) {
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

StartGate::~StartGate() {
    close(readyRead);
    close(readyWrite);
    close(goRead);
    close(goWrite);
}

Expected<std::shared_ptr<Pipe>, std::error_code> Pipe::make() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        const std::error_code error(errno, std::generic_category());
        return Failed<std::error_code>{error, "pipe: " + error.message()};
    }
    return std::shared_ptr<Pipe>(new Pipe(ends[0], ends[1]));
}

Pipe::~Pipe() {
    closeRead();
    closeWrite();
}

int Pipe::readEnd() const {
    std::lock_guard lock(mutex_);
    return readEnd_;
}

int Pipe::writeEnd() const {
    std::lock_guard lock(mutex_);
    return writeEnd_;
}

void Pipe::closeRead() {
    std::lock_guard lock(mutex_);
    if (readEnd_ >= 0)
        ::close(readEnd_);
    readEnd_ = -1;
}

void Pipe::closeWrite() {
    std::lock_guard lock(mutex_);
    if (writeEnd_ >= 0)
        ::close(writeEnd_);
    writeEnd_ = -1;
}

std::ptrdiff_t Pipe::read(char* buffer, std::size_t size) {
    // One reader per pipe: the descriptor stays open while it reads, and the read end is closed
    // only by that reader or after it has finished.
    const int fd = readEnd();
    if (fd < 0)
        return -1;
    while (true) {
        const ssize_t count = ::read(fd, buffer, size);
        if (count < 0 && errno == EINTR)
            continue;
        return count;
    }
}

bool Pipe::write(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    // A reader that went away must not end this process with SIGPIPE: block it on this thread
    // while writing and take a pending one back before unblocking.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    bool ok = true;
    while (ok && !bytes.empty()) {
        if (writeEnd_ < 0) {
            ok = false;
            break;
        }
        const ssize_t written = ::write(writeEnd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EPIPE) {
                const timespec none{0, 0};
                sigtimedwait(&blocked, nullptr, &none);
            }
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace corvella::host
