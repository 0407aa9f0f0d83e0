#pragma once

#include <functional>

namespace corvella::host {

// The permission to capture the screen, and the query that makes the system ask for it.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // Whether the process may capture the screen now, without asking.
    virtual bool preflight() = 0;
    // Asks for the permission; true when it is granted at once.
    virtual bool request() = 0;
    // Asks for the shareable content (desktop windows included, on-screen windows only); `finished`
    // runs once on the main thread, whether the query succeeded or not.
    virtual void queryShareableContent(std::function<void()> finished) = 0;
};

} // namespace corvella::host
