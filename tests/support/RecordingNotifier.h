#pragma once

#include "CorvellaCore/Scheduler/NotificationSending.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella::test {

// A notification sender that keeps what it was asked to post, from any thread.
class RecordingNotifier final : public NotificationSending {
public:
    struct Posted {
        std::string title;
        std::string body;
        std::optional<std::string> route;
        bool operator==(const Posted&) const = default;
    };

    void notify(const std::string& title, const std::string& body,
                const std::optional<std::string>& route) override {
        std::lock_guard lock(mutex_);
        posted_.push_back({title, body, route});
    }

    // What was posted so far, oldest first.
    std::vector<Posted> posted() const {
        std::lock_guard lock(mutex_);
        return posted_;
    }
    // What was posted so far; the record starts again empty.
    std::vector<Posted> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(posted_, {});
    }

private:
    mutable std::mutex mutex_;
    std::vector<Posted> posted_;
};

} // namespace corvella::test
