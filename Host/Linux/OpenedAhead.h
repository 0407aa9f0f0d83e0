#pragma once

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace corvella::host {

// A handle (a connection to the display, say) opened ahead of its first use by work that runs on
// another thread: the owner prepares the opening, hands the work to a thread, and takes the handle
// where it would have opened it, waiting only for what is left of the opening. A handle opened
// ahead but never taken is closed with the owner.
template <class Handle>
class OpenedAhead {
public:
    using Close = void (*)(Handle);

    // `close` closes a handle opened ahead and never taken; none for a handle that closes itself
    // (an owning one, such as `XlibDisplay`).
    explicit OpenedAhead(Close close = nullptr) : close_(close) {}
    ~OpenedAhead() {
        if (std::optional<Handle> handle = take(); handle && *handle && close_)
            close_(std::move(*handle));
    }
    OpenedAhead(const OpenedAhead&) = delete;
    OpenedAhead& operator=(const OpenedAhead&) = delete;

    // The work that opens the handle through `open`, to run once on any thread. Preparing again
    // before the handle is taken does nothing and returns work that does nothing.
    std::function<void()> prepare(std::function<Handle()> open) {
        if (pending_.valid())
            return [] {};
        auto task = std::make_shared<std::packaged_task<Handle()>>(std::move(open));
        pending_ = task->get_future();
        return [task] { (*task)(); };
    }

    // The handle opened ahead, once its opening has run; absent when none was prepared or the work
    // was dropped without running (the caller then opens it itself). Handed over once.
    std::optional<Handle> take() {
        if (!pending_.valid())
            return std::nullopt;
        try {
            return pending_.get();
        } catch (const std::future_error&) {
            return std::nullopt;
        }
    }

private:
    std::future<Handle> pending_;
    Close close_;
};

} // namespace corvella::host
