#pragma once

#include "Host/Log.h"

#include <mutex>
#include <string>
#include <vector>

namespace corvella::host {

// A log that records every line, for tests to read.
class SimulatedLog final : public Log {
public:
    struct Line {
        LogLevel level;
        std::string category;
        std::string message;
        bool operator==(const Line&) const = default;
    };

    void write(LogLevel level, std::string_view category, std::string_view message) override;

    std::vector<Line> lines() const;
    // True when a line of that category contains `fragment`.
    bool contains(std::string_view category, std::string_view fragment) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
};

} // namespace corvella::host
