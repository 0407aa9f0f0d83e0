#pragma once

#include <functional>
#include <vector>

namespace corvella {

// Work a start can leave until the launch has shown its first window (or, launched at login,
// until the launch has finished): the first look at what is already running, the first read of
// the keyring. Held in the order handed over until `run`; handed over after that, it runs at once.
class DeferredStarts {
public:

    void defer(std::function<void()> work);
    // Runs the work held so far, in its order; once only, later calls do nothing.
    void run();

private:
    std::vector<std::function<void()>> work_;
    bool released_ = false;
};

} // namespace corvella
