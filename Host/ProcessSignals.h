#pragma once

#include "Host/FileFailure.h"

#include <cstdint>
#include <optional>

namespace corvella::host {

// Asking other processes of the user to quit, and signalling them. Main thread only.
class ProcessSignals {
public:
    virtual ~ProcessSignals() = default;

    // When the process started, in microseconds since 1970; only equality between two readings
    // matters. Absent when it cannot be read (it has ended, or never was).
    virtual std::optional<std::uint64_t> startTimeMicros(std::int32_t pid) const = 0;
    // Whether this program may send the process a signal at all (a signal of 0 is accepted).
    virtual bool maySignal(std::int32_t pid) const = 0;
    // Sends signal number `signal` to the process; fails when it could not be sent.
    virtual Done<std::error_code> send(std::int32_t pid, int signal) = 0;

    // Asks the application of that process to quit, so that it may save its work first: its
    // windows are asked to close where the desktop can do that, else it is sent the terminate
    // signal. Fails when nothing could be asked.
    virtual Done<std::error_code> terminate(std::int64_t pid) = 0;
    // Stops the application of that process at once (the kill signal).
    virtual Done<std::error_code> forceTerminate(std::int64_t pid) = 0;
};

} // namespace corvella::host
