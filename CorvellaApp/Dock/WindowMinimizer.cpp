/*
 * Sets AXMinimized on a group of windows and keeps checking until they comply or the attempts run
 * out. Both minimize and restore feed the same loop, settle, which queues its next pass on the
 * main queue. The record in minimized_ links the two: minimize writes it, and restore takes it out
 * before it starts.
 */
#include "CorvellaApp/Dock/WindowMinimizer.h"

namespace corvella {

WindowMinimizer::WindowMinimizer(host::Accessibility& accessibility, host::MainQueue& mainQueue)
    : accessibility_(accessibility), mainQueue_(mainQueue) {}

// Empty means a failed read or a value that isn't a bool. Callers that compare with true therefore
// count such a window as not minimized.
std::optional<bool> WindowMinimizer::readMinimized(const host::AXElement& window) const {
    const auto result = accessibility_.copyAttributeValue(window, "AXMinimized");
    if (!result)
        return std::nullopt;
    if (const bool* flag = std::get_if<bool>(&*result))
        return *flag;
    return std::nullopt;
}

void WindowMinimizer::minimize(std::vector<host::AXElement> windows, std::optional<host::AXElement> focused,
                               std::int32_t pid, std::function<void()> then) {
    // The record copies the windows first, because the next line moves them away.
    minimized_[pid] = Minimized{windows, focused};
    settle(std::move(windows), true, 0, std::move(then));
}

bool WindowMinimizer::hasMinimizedWindows(std::int32_t pid) const {
    const auto found = minimized_.find(pid);
    if (found == minimized_.end())
        return false;
    for (const host::AXElement& window : found->second.windows)
        if (readMinimized(window) == true)
            return true;
    return false;
}

void WindowMinimizer::restore(std::int32_t pid) {
    const auto found = minimized_.find(pid);
    if (found == minimized_.end())
        return;
    // Copied because erasing destroys the entry that found points to.
    const Minimized record = found->second;
    minimized_.erase(found);
    std::vector<host::AXElement> stillMinimized;
    for (const host::AXElement& window : record.windows)
        if (readMinimized(window) == true)
            stillMinimized.push_back(window);
    settle(std::move(stillMinimized), false, 0, [this, focused = record.focused] {
        if (focused)
            (void)accessibility_.performAction(*focused, "AXRaise");
    });
}

// Attempts 0 to 29 set the attribute and attempt 30 only reads, so the wait is about 3 seconds at
// most. With nothing pending, then runs before this call returns.
void WindowMinimizer::settle(std::vector<host::AXElement> windows, bool target, int attempt,
                             std::function<void()> then) {
    std::vector<host::AXElement> pending;
    for (const host::AXElement& window : windows) {
        const std::optional<bool> state = readMinimized(window);
        // An unreadable window is still to do when minimizing, and done with when restoring.
        if (state ? *state != target : target)
            pending.push_back(window);
    }
    if (pending.empty() || attempt >= maxAttempts) {
        if (then)
            then();
        return;
    }
    // Windows already in the wanted state drop out and aren't checked again.
    for (const host::AXElement& window : pending)
        (void)accessibility_.setAttributeValue(window, "AXMinimized", target);
    mainQueue_.postAfter(passInterval, lifetime_.guard([this, pending = std::move(pending), target, attempt,
                                                        then = std::move(then)]() mutable {
                             settle(std::move(pending), target, attempt + 1, std::move(then));
                         }));
}

} // namespace corvella
