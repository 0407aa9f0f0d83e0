#pragma once

#include <string>

namespace corvella {

// Why the machine is held awake: a manual session runs, or a listed application runs. An absent
// reason (std::optional) means the machine is not held awake.
struct KeepAwakeReason {
    enum class Kind { app, session };

    Kind kind = Kind::session;
    // The identifier of the running listed application; empty for a session.
    std::string bundleIdentifier;

    static KeepAwakeReason app(std::string bundleIdentifier) {
        return KeepAwakeReason{Kind::app, std::move(bundleIdentifier)};
    }
    static KeepAwakeReason session() { return KeepAwakeReason{Kind::session, {}}; }

    bool operator==(const KeepAwakeReason&) const = default;
};

} // namespace corvella
