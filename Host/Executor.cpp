#include "Host/Executor.h"

#include "Host/Log.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

namespace corvella::host {

namespace {

// A thread's name is what `top -H` and a debugger show: at most 15 bytes.
void nameThisThread(const std::string& name) {
    const std::string shown = name.substr(0, 15);
    pthread_setname_np(pthread_self(), shown.c_str());
}

} // namespace

void runGuarded(const Work& work, std::stop_token stop, std::stop_token stopping, Log& log,
                const std::string& what) {
    try {
        if (!stop.stop_possible()) {
            work(stopping);
            return;
        }
        std::stop_source merged;
        std::stop_callback fromCaller(stop, [&merged] { merged.request_stop(); });
        std::stop_callback fromExecutor(stopping, [&merged] { merged.request_stop(); });
        work(merged.get_token());
    } catch (const std::exception& error) {
        // Should not happen: work answers its failures as values; a throw must not end the thread.
        log.error(LogCategory::app, what + " ended with an exception: " + error.what());
    } catch (...) {
        // Should not happen, as above, with a throw that is no std::exception.
        log.error(LogCategory::app, what + " ended with an exception");
    }
}

struct Companion::State {
    ~State() {
        forward.reset();
        stop.request_stop();
        if (thread.joinable())
            thread.join();
    }

    std::stop_source stop;
    // Made before the thread starts, so a stop asked for already is one the work sees.
    std::optional<std::stop_callback<std::function<void()>>> forward;
    std::thread thread;
};

Companion::Companion(std::string name, Work work, std::stop_token alsoStop, Log& log)
    : state_(std::make_unique<State>()) {
    if (alsoStop.stop_possible())
        state_->forward.emplace(alsoStop, [source = state_->stop]() mutable { source.request_stop(); });
    state_->thread =
        std::thread([name = std::move(name), work = std::move(work), &log, stop = state_->stop.get_token()] {
            nameThisThread(name);
            runGuarded(work, {}, stop, log, name);
        });
}

Companion::Companion() = default;
Companion::Companion(Companion&&) noexcept = default;
Companion& Companion::operator=(Companion&&) noexcept = default;
Companion::~Companion() = default;

bool Companion::joinable() const {
    return state_ && state_->thread.joinable();
}

void Companion::requestStop() {
    if (state_)
        state_->stop.request_stop();
}

void Companion::join() {
    if (joinable())
        state_->thread.join();
}

void forEachIndex(Executor& executor, std::size_t count, const std::function<void(std::size_t)>& each,
                  std::size_t width) {
    if (count == 0)
        return;
    if (width == 0)
        width = executor.poolSize();
    width = std::clamp<std::size_t>(width, 1, count);
    std::atomic<std::size_t> next{0};
    executor.fanOut(width - 1, [&] {
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            each(i);
    });
}

} // namespace corvella::host
