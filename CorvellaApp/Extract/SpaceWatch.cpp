#include "CorvellaApp/Extract/SpaceWatch.h"

#include "CorvellaCore/Extract/ExtractReserve.h"
#include "Host/Host.h"

#include <optional>
#include <utility>

namespace corvella {

SpaceWatch::SpaceWatch(std::filesystem::path folder, std::int64_t reserve, std::chrono::milliseconds interval,
                       std::function<void()> exhausted)
    : folder_(std::move(folder)), reserve_(reserve), interval_(interval), onExhausted_(std::move(exhausted)) {
    thread_ = std::thread([this, &files = host::current().fileOperations] {
        std::optional<std::int64_t> last;
        std::unique_lock lock(mutex_);
        while (!ending_) {
            lock.unlock();
            if (const auto space = files.volumeSpace(folder_)) {
                const std::int64_t used = last ? *last - space->available : 0;
                last = space->available;
                if (ExtractReserve::mustStop(space->available, reserve_, used)) {
                    exhausted_ = true;
                    if (onExhausted_)
                        onExhausted_();
                    return;
                }
            }
            lock.lock();
            changed_.wait_for(lock, interval_, [this] { return ending_; });
        }
    });
}

SpaceWatch::~SpaceWatch() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

} // namespace corvella
