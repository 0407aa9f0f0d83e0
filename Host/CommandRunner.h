#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

// Runs a command-line tool to its end and hands back what it printed.
class CommandRunner {
public:
    struct Command {
        std::string executable;             // a path, not looked up on the search path
        std::vector<std::string> arguments; // without the program name
        double timeoutSeconds = 60;
        // Set in the tool's environment (added, or replacing the inherited value).
        std::vector<std::pair<std::string, std::string>> environment;
        // The most the tool may print; one that prints more is ended like one that outlives its
        // time-out. 0: no limit.
        std::size_t outputLimit = 0;
        bool operator==(const Command&) const = default;
    };

    virtual ~CommandRunner() = default;

    // The tool's standard output (its errors are discarded) when it ended with exit status 0
    // within the time-out and the output limit; nothing when it could not start, failed, was ended
    // by a signal, outlived the time-out or printed more than the limit (it is then ended, with
    // everything it started, and reaped).
    virtual std::optional<std::string> run(const Command& command) = 0;
    // A file exists at the path (a link counts when what it points to exists).
    virtual bool exists(const std::string& path) const = 0;
    // The file at the path may be run by this user.
    virtual bool isExecutable(const std::string& path) const = 0;

    // The first file named `name` that this user may run in the folders of the search path ($PATH,
    // else /usr/local/bin, /usr/bin and /bin), whose relative folders are passed over; nothing
    // when there is none.
    std::optional<std::string> programOnPath(const std::string& name) const;
};

} // namespace corvella::host
