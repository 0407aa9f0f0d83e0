#pragma once

#include "Host/Accessibility.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"
#include "Host/Processes.h"
#include "Host/Subscription.h"
#include "Host/Workspace.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace corvella {

// The window numbers in the order the user last focused them, most recent first: learnt from one
// accessibility observer per application and from every window this program brings to the front.
// Nothing is stored; every run starts with at most the front application's focused window. Main
// thread only.
class WindowFocusHistory {
public:
    static constexpr std::size_t capacity = 300;
    // An activated application is watched and asked for its focused window this long after.
    static constexpr double activationDelay = 0.15;
    // How long a call to another application's elements may wait for an answer.
    static constexpr float messagingTimeout = 0.3f;

    // Called after every recording, also when the window was first already.
    using RecordHook = std::function<void()>;

    struct Dependencies {
        host::Workspace& workspace;
        host::Accessibility& accessibility;
        host::MainQueue& mainQueue;
        host::Processes& processes;
    };

    explicit WindowFocusHistory(Dependencies dependencies);
    ~WindowFocusHistory();
    WindowFocusHistory(const WindowFocusHistory&) = delete;
    WindowFocusHistory& operator=(const WindowFocusHistory&) = delete;

    // Watches every regular application, launches, terminations and activations, and records the
    // front application's focused window. Once. With `defer`, the look at the applications already
    // running (and at the front one's window) is handed to it instead of made at once (it runs on
    // the main thread, and not after this history is gone); launches, terminations and
    // activations are followed from the start all the same.
    void start(const host::Workspace::Deferral& defer = {});

    // Moves `windowID` to the front of the order, drops what lies beyond the capacity, then calls the
    // record hook.
    void record(std::uint32_t windowID);

    const std::vector<std::uint32_t>& order() const { return order_; }

    // The one hook called after every recording; setting it replaces the one set before (the pinned
    // windows take it over to follow the focus). An empty function removes it.
    void setOnRecord(RecordHook hook) { onRecord_ = std::move(hook); }
    const RecordHook& onRecord() const { return onRecord_; }

    // Whether the application of `pid` is watched now.
    bool isObserving(std::int32_t pid) const { return observers_.contains(pid); }

private:
    void observe(std::int32_t pid);
    void stopObserving(std::int32_t pid);
    void recordFocusedWindow(std::int32_t pid);
    void observeRunning();
    void recordElement(const host::AXElement& element);

    Dependencies dependencies_;
    std::vector<std::uint32_t> order_;
    RecordHook onRecord_;
    std::map<std::int32_t, host::AXObserverId> observers_;
    std::vector<host::Subscription> subscriptions_;
    bool started_ = false;
    host::Lifetime lifetime_;
};

} // namespace corvella
