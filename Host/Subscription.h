#pragma once

#include <functional>
#include <utility>

namespace corvella::host {

// An observation of a host service, ended when the subscription is destroyed, reset or assigned
// over. An empty subscription observes nothing (the service has no such events here).
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            end_ = std::exchange(other.end_, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    // Ends the observation now; nothing is delivered to it afterwards.
    void reset() {
        if (auto end = std::exchange(end_, {}))
            end();
    }
    bool isActive() const { return static_cast<bool>(end_); }

private:
    std::function<void()> end_;
};

} // namespace corvella::host
