#pragma once

#include "Host/Lifetime.h"
#include "Host/Processes.h"
#include "Host/Subscription.h"
#include "Host/WindowServer.h"
#include "Host/Workspace.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace corvella {

// The order in which the user last used the running applications, most recent first: seeded at
// start from the windows on screen, then kept current from the workspace's activations and
// terminations. It brings the next application forward after a Dock click minimized or hid the front
// one, and orders the switcher's applications. Main thread only; stores nothing.
class AppActivationHistory {
public:
    struct Dependencies {
        host::Workspace& workspace;
        host::WindowServer& windowServer;
        host::Processes& processes;
    };

    explicit AppActivationHistory(Dependencies dependencies);

    // Starts following the workspace and seeds the order from the windows on screen; a second
    // start does nothing. With `defer`, the seeding (a look at every window) is handed to it
    // instead of done at once (it runs on the main thread, and not after this history is gone);
    // applications activated before it runs stay in front of the seeded ones.
    void start(const host::Workspace::Deferral& defer = {});

    // The application to bring forward after `excluding` was minimized or hidden: the most recent
    // regular, visible one other than `excluding` and this program, else the file manager as it is.
    std::optional<host::RunningApplication> nextApp(std::int32_t excluding) const;
    // The regular running applications other than this program, most recently used first; those
    // never used since start come last, in the workspace's order.
    std::vector<host::RunningApplication> appsByRecency() const;

    // Process ids, most recently activated first.
    const std::vector<std::int32_t>& order() const { return order_; }

private:
    void moveToFront(std::int64_t pid);
    void seedFromScreen();

    Dependencies dependencies_;
    bool started_ = false;
    std::vector<std::int32_t> order_;
    std::vector<host::Subscription> observers_;
    host::Lifetime lifetime_;
};

} // namespace corvella
