#pragma once

#include "Host/MainQueue.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace corvella::host {

// The life of an object that takes work back on the main thread: the one way an owner makes sure
// that nothing handed back to it runs once it is gone. It is a member of its owner, made and ended
// on the main thread; when it ends (in the owner's destructor) every delivery still on the way is
// dropped, callbacks made with `guard` do nothing any more, and `stopToken()` reads stopped, so work
// off the main thread that polls it ends early.
//
// Declare it as the owner's LAST member: members are destroyed in reverse order, so the guard goes
// first, before anything a delivery would touch.
class Lifetime {
public:
    Lifetime();
    ~Lifetime();
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    // Stopped once the owner is gone.
    std::stop_token stopToken() const;

    // A copy of the owner's life that may be kept and used on any thread.
    class Handle {
    public:
        Handle() = default;
        // Runs `work` on the main thread on a later turn, if and only if the owner still lives
        // then. Safe from any thread.
        void post(MainQueue& queue, std::function<void()> work) const;
        // Whether the owner still lives. Only meaningful on the main thread, where owners end.
        bool alive() const;
        std::stop_token stopToken() const;

    private:
        friend class Lifetime;
        struct State;
        explicit Handle(std::shared_ptr<State> state) : state_(std::move(state)) {}
        std::shared_ptr<State> state_;
    };
    Handle handle() const { return Handle(state_); }

    // `fn` wrapped to do nothing once the owner is gone: for callbacks handed to observers, views,
    // dialogs and signals that may call back after the owner ended. The wrapper is called on the
    // main thread; it returns nothing.
    template <typename F>
    auto guard(F fn) const {
        return [life = handle(), fn = std::move(fn)](auto&&... args) mutable {
            if (life.alive())
                static_cast<void>(fn(std::forward<decltype(args)>(args)...));
        };
    }

private:
    std::shared_ptr<Handle::State> state_;
};

struct Lifetime::Handle::State {
    std::atomic<bool> alive{true};
    std::stop_source stop;
};

} // namespace corvella::host
