/*
 * Measures the volume in a loop, giving ExtractReserve::mustStop what is left, the reserve and the
 * drop since the look before. The first shortage sets the flags, runs the callback and ends the
 * thread.
 */
#include "CorvellaApp/Extract/SpaceWatch.h"

#include "CorvellaCore/Extract/ExtractReserve.h"

#include <optional>
#include <utility>

namespace corvella {

SpaceWatch::SpaceWatch(host::Executor& executor, host::FileOperations& files, std::filesystem::path folder,
                       std::int64_t reserve, std::int64_t entryReserve, std::chrono::milliseconds interval,
                       std::function<void()> exhausted)
    : folder_(std::move(folder)), reserve_(reserve), entryReserve_(entryReserve), interval_(interval),
      onExhausted_(std::move(exhausted)) {
    // Started once the members the thread reads are initialised; `files` is held by reference and
    // must outlive the watch.
    watch_ =
        executor.companion("space-watch", [this, &files](std::stop_token ending) {
            std::optional<std::int64_t> last;
            std::optional<std::int64_t> lastEntries;
            // What went since the look before (none at the first look), keeping `now` for the next.
            const auto usedSince = [](std::optional<std::int64_t>& before, std::int64_t now) {
                // 1000 before and 900 now give 100; space freed in between gives a negative
                // number.
                const std::int64_t used = before ? *before - now : 0;
                before = now;
                return used;
            };
            std::unique_lock lock(mutex_);
            while (!ending.stop_requested()) {
                lock.unlock();
                // A failed look leaves `last` alone, so the next drop spans more than one
                // interval.
                if (const auto space = files.volumeSpace(folder_)) {
                    const std::int64_t used = usedSince(last, space->available);
                    const bool entriesShort =
                        space->availableEntries &&
                        ExtractReserve::mustStop(*space->availableEntries, entryReserve_,
                                                 usedSince(lastEntries, *space->availableEntries));
                    if (entriesShort || ExtractReserve::mustStop(space->available, reserve_, used)) {
                        // Set before `exhausted_`, so whoever sees that flag true also reads the
                        // right cause.
                        outOfEntries_ = entriesShort;
                        exhausted_ = true;
                        if (onExhausted_)
                            onExhausted_();
                        return;
                    }
                }
                lock.lock();
                // The predicate never holds, so this lasts the whole interval unless a stop
                // request cuts it short.
                changed_.wait_for(lock, ending, interval_, [] { return false; });
            }
        });
}

SpaceWatch::~SpaceWatch() {
    watch_.requestStop();
    // Waits out a look or callback still under way.
    watch_.join();
}

} // namespace corvella
