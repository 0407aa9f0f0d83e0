#pragma once

#include "Host/Accessibility.h"
#include "Host/Lifetime.h"
#include "Host/MainQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace corvella {

// Minimizes one application's windows through the accessibility interface, remembers per process
// which windows it minimized and which was focused, and later brings them back and raises that
// window. An attribute change is not trusted at once: it is checked again a tenth of a second later
// and set again, up to 30 times, until every window reports the wanted state. Main thread only.
class WindowMinimizer {
public:
    static constexpr int maxAttempts = 30;
    static constexpr double passInterval = 0.1;

    WindowMinimizer(host::Accessibility& accessibility, host::MainQueue& mainQueue);

    // Records `windows` and `focused` for `pid` (replacing any earlier record), minimizes the
    // windows and calls `then` once, when they have settled or after the last attempt.
    void minimize(std::vector<host::AXElement> windows, std::optional<host::AXElement> focused,
                  std::int32_t pid, std::function<void()> then);
    // Whether `pid` has a record and one of its windows reads minimized now.
    bool hasMinimizedWindows(std::int32_t pid) const;
    // Drops the record of `pid`, un-minimizes its windows that are still minimized and then raises
    // the window that was focused. Nothing happens without a record.
    void restore(std::int32_t pid);
    // Drops the record of `pid` (the process ended).
    void forget(std::int32_t pid) { minimized_.erase(pid); }
    bool hasRecord(std::int32_t pid) const { return minimized_.contains(pid); }

private:
    struct Minimized {
        std::vector<host::AXElement> windows;
        std::optional<host::AXElement> focused;
    };

    std::optional<bool> readMinimized(const host::AXElement& window) const;
    void settle(std::vector<host::AXElement> windows, bool target, int attempt, std::function<void()> then);

    host::Accessibility& accessibility_;
    host::MainQueue& mainQueue_;
    std::map<std::int32_t, Minimized> minimized_;
    // Passes still queued when the minimizer goes away do nothing.
    host::Lifetime lifetime_;
};

} // namespace corvella
