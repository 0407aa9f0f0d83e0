#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace corvella::test {

// Sets an environment variable for one scope, or unsets it when `value` is absent; the old value
// comes back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The environment of one kind of desktop session, for one scope: the X display, the Wayland
// display and the session type, each unset when absent.
struct ScopedSession {
    ScopedEnvironment display;
    ScopedEnvironment wayland;
    ScopedEnvironment sessionType;
    ScopedSession(const std::optional<std::string>& displayName, const std::optional<std::string>& waylandName,
                  const std::optional<std::string>& type)
        : display("DISPLAY", displayName), wayland("WAYLAND_DISPLAY", waylandName),
          sessionType("XDG_SESSION_TYPE", type) {}
};

} // namespace corvella::test
