/*
 * The owner and its handles share one state, so a handle kept after the owner ends still reads a
 * valid flag.
 */
#include "Host/Lifetime.h"

namespace corvella::host {

Lifetime::Lifetime() : state_(std::make_shared<Handle::State>()) {}

Lifetime::~Lifetime() {
    state_->alive.store(false);
    state_->stop.request_stop();
}

std::stop_token Lifetime::stopToken() const {
    return state_->stop.get_token();
}

void Lifetime::Handle::post(MainQueue& queue, std::function<void()> work) const {
    // The flag is read when the work runs, not when posted; an empty handle drops it.
    queue.post([state = state_, work = std::move(work)]() mutable {
        if (state && state->alive.load())
            work();
    });
}

bool Lifetime::Handle::alive() const {
    return state_ && state_->alive.load();
}

std::stop_token Lifetime::Handle::stopToken() const {
    return state_ ? state_->stop.get_token() : std::stop_token();
}

} // namespace corvella::host
