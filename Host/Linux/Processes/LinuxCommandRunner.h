#pragma once

#include "Host/CommandRunner.h"

namespace corvella::host {

// Runs each tool as a child in a session of its own, reads its output as it comes, and on a
// time-out sends the whole session the terminate request, then after `gracePeriodSeconds` the kill
// signal, and reaps the child. After the child has ended, output still held open by something it
// left running is read for at most `drainSeconds`.
class LinuxCommandRunner final : public CommandRunner {
public:
    explicit LinuxCommandRunner(double gracePeriodSeconds = 2.0, double drainSeconds = 1.0);

    std::optional<std::string> run(const Command& command) override;
    bool exists(const std::string& path) const override;
    bool isExecutable(const std::string& path) const override;

private:
    double gracePeriod_;
    double drain_;
};

} // namespace corvella::host
