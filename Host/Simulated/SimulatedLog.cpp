/*
 * Keeps log lines in memory in the order they were written, for a test to search or copy out under
 * the same mutex that writers take.
 */
#include "Host/Simulated/SimulatedLog.h"

namespace corvella::host {

void SimulatedLog::write(LogLevel level, std::string_view category, std::string_view message) {
    std::lock_guard lock(mutex_);
    // The views are copied into strings because the caller's text may be gone when the test reads
    // the line.
    lines_.push_back(Line{level, std::string(category), std::string(message)});
}

std::vector<SimulatedLog::Line> SimulatedLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool SimulatedLog::contains(std::string_view category, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const Line& line : lines_) {
        // The category must match whole, the fragment anywhere in the message.
        if (line.category == category && line.message.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void SimulatedLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace corvella::host
