#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvella::host {

// Where the program keeps and finds its files.
class Paths {
public:
    virtual ~Paths() = default;

    // The user's application-support folder (on Linux `$XDG_DATA_HOME`, default `~/.local/share`).
    virtual std::filesystem::path applicationSupportDirectory() const = 0;
    // The user's caches folder (on Linux `$XDG_CACHE_HOME`, default `~/.cache`).
    virtual std::filesystem::path cachesDirectory() const = 0;
    // The user's home folder.
    virtual std::filesystem::path homeDirectory() const = 0;
    // The running program's own executable.
    virtual std::filesystem::path executablePath() const = 0;
    // The bundle identifier of the running program; absent when the program has none.
    virtual std::optional<std::string> bundleIdentifier() const = 0;
};

} // namespace corvella::host
