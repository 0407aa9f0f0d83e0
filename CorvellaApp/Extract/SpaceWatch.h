#pragma once

#include "Host/Executor.h"
#include "Host/FileOperations.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>

namespace corvella {

// Keeps a running extraction from bringing its volume below the reserve (see ExtractReserve):
// looks at the free space of the volume that holds `folder` (through `files`) every `interval` on a
// thread of its own (a companion of `executor`), and calls `exhausted` once, on that thread, as soon as the
// space left above `reserve` would not last at the pace the volume is filling. The volume's free entries
// (inodes) are watched the same way against `entryReserve`, where the volume counts them: many
// small files use them up long before the space. It costs nothing when no extraction runs: the
// thread lives only as long as the watch.
class SpaceWatch {
public:
    SpaceWatch(host::Executor& executor, host::FileOperations& files, std::filesystem::path folder,
               std::int64_t reserve, std::int64_t entryReserve, std::chrono::milliseconds interval,
               std::function<void()> exhausted);
    // Ends the watch and waits for its thread.
    ~SpaceWatch();
    SpaceWatch(const SpaceWatch&) = delete;
    SpaceWatch& operator=(const SpaceWatch&) = delete;

    // Whether the watch found the volume too full and called `exhausted`.
    bool isExhausted() const { return exhausted_; }
    // Whether it was the entries that ran short, rather than the space.
    bool ranOutOfEntries() const { return outOfEntries_; }

private:
    const std::filesystem::path folder_;
    const std::int64_t reserve_;
    const std::int64_t entryReserve_;
    const std::chrono::milliseconds interval_;
    const std::function<void()> onExhausted_;
    std::atomic<bool> exhausted_{false};
    std::atomic<bool> outOfEntries_{false};
    std::mutex mutex_;
    std::condition_variable_any changed_;
    // Last: it goes first, while what it uses is still there.
    host::Companion watch_;
};

} // namespace corvella
