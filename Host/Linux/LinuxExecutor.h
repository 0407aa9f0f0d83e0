#pragma once

#include "Host/Executor.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

namespace corvella::host {

class Log;

// The executor on threads of this machine: a pool of as many threads as it has processors, and a
// thread for each serial lane. Threads start as work arrives and end after `idleLife` without work,
// so an idle program keeps few of them. Made and shut down by the Linux host.
class LinuxExecutor final : public Executor {
public:
    static constexpr std::chrono::seconds defaultIdleLife{30};

    // `poolSize` 0: the machine's processors.
    explicit LinuxExecutor(Log& log, std::size_t poolSize = 0,
                           std::chrono::milliseconds idleLife = defaultIdleLife);
    // Shuts down.
    ~LinuxExecutor() override;
    LinuxExecutor(const LinuxExecutor&) = delete;
    LinuxExecutor& operator=(const LinuxExecutor&) = delete;

    Lane& pool() override;
    std::size_t poolSize() const override { return poolSize_; }
    std::shared_ptr<SerialLane> serialLane(std::string name) override;
    void fanOut(std::size_t helpers, const std::function<void()>& work) override;
    Companion companion(std::string name, Work work) override;
    void requestStop() override;

    // Asks all work to stop, lets every lane run what was handed to it (its token stopped) and
    // waits for every thread, for at most `grace` when one is given: a thread still busy then (work
    // that does not hear its token, such as a keyring call waiting for its prompt) is left to end
    // with the process, and the log says so. Work handed over afterwards is dropped, with a line in
    // the log.
    void shutdown(std::optional<std::chrono::milliseconds> grace = std::nullopt);
    // Threads of the pool and the lanes that are running now.
    std::size_t threadCount() const;

    class Queue;
    class Threads;

private:
    class PoolLane;
    class LinuxSerialLane;

    Log& log_;
    const std::size_t poolSize_;
    const std::chrono::milliseconds idleLife_;
    std::stop_source stopping_;
    std::shared_ptr<Threads> threads_;
    std::shared_ptr<Queue> poolQueue_;
    std::unique_ptr<PoolLane> pool_;
    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<Queue>> lanes_;
    bool shutDown_ = false;
};

} // namespace corvella::host
