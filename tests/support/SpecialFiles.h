#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvella::test {

// Things a user can hand over that are no regular file, and regular files that are odd, made in a
// test's folder. Each returns false when it could not be made.

inline bool makeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// A bound Unix socket's entry in the folder; the socket itself is closed again, the entry stays.
inline bool makeSocket(const std::filesystem::path& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.native().size() >= sizeof address.sun_path)
        return false;
    path.native().copy(address.sun_path, path.native().size());
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return false;
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(descriptor);
    return bound;
}

// A file of `size` bytes that holds no data at all: one hole.
inline bool makeSparse(const std::filesystem::path& path, std::uintmax_t size) {
    std::ofstream(path, std::ios::binary).flush();
    std::error_code error;
    std::filesystem::resize_file(path, size, error);
    return !error;
}

// Lets every reader that waits in the opening of the FIFOs at `fifos` go on: it finds the FIFO
// without a writer and reads its end at once.
inline void releaseReaders(const std::vector<std::filesystem::path>& fifos) {
    for (const std::filesystem::path& fifo : fifos) {
        const int descriptor = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ::close(descriptor);
        }
    }
}

// Runs `call` on a thread of its own and waits up to `limit` for it. True when it ended in time;
// otherwise the readers waiting on `fifos` are let go until the call ends (so that a test that
// would hang for good fails instead) and the answer is false.
inline bool endsWithin(std::chrono::seconds limit, const std::function<void()>& call,
                       const std::vector<std::filesystem::path>& fifos = {}) {
    std::packaged_task<void()> task(call);
    std::future<void> ended = task.get_future();
    std::thread thread(std::move(task));
    const bool inTime = ended.wait_for(limit) == std::future_status::ready;
    while (ended.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        releaseReaders(fifos);
    thread.join();
    ended.get();
    return inTime;
}

// The same for a call that must stay on this thread (it uses the main queue or widgets): a watchdog
// lets the readers waiting on `fifos` go once `limit` has passed.
inline bool endsWithinHere(std::chrono::seconds limit, const std::function<void()>& call,
                           const std::vector<std::filesystem::path>& fifos) {
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
    bool late = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (changed.wait_for(lock, limit, [&] { return ended; }))
            return;
        late = true;
        while (!ended) {
            lock.unlock();
            releaseReaders(fifos);
            lock.lock();
            changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return ended; });
        }
    });
    call();
    {
        std::lock_guard lock(mutex);
        ended = true;
    }
    changed.notify_all();
    watchdog.join();
    return !late;
}

} // namespace corvella::test
