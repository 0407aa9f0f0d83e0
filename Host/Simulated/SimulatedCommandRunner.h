#pragma once

#include "Host/CommandRunner.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace corvella::host {

// Command-line tools as a script: each command's answer by its executable and first argument;
// every command run is recorded.
class SimulatedCommandRunner final : public CommandRunner {
public:
    std::map<std::string, std::optional<std::string>> answers; // "exe arg0" -> output
    std::set<std::string> files;
    std::set<std::string> executables;
    std::vector<Command> ran;
    std::function<void()> duringRun; // called inside each command

    std::optional<std::string> run(const Command& command) override {
        ran.push_back(command);
        if (duringRun)
            duringRun();
        const std::string key =
            command.executable + (command.arguments.empty() ? "" : " " + command.arguments.front());
        const auto answer = answers.find(key);
        return answer == answers.end() ? std::nullopt : answer->second;
    }
    bool exists(const std::string& path) const override { return files.contains(path); }
    bool isExecutable(const std::string& path) const override { return executables.contains(path); }
};

} // namespace corvella::host
