#pragma once

#include "Host/SessionFolders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// Folders of the user's own that the desktop names.
enum class UserFolder { downloads, desktop, documents, videos };

// Where the program keeps and finds its files.
class Paths {
public:
    virtual ~Paths() = default;

    // The user's application-support folder (on Linux `$XDG_DATA_HOME`, default `~/.local/share`).
    virtual std::filesystem::path applicationSupportDirectory() const = 0;
    // The user's caches folder (on Linux `$XDG_CACHE_HOME`, default `~/.cache`).
    virtual std::filesystem::path cachesDirectory() const = 0;
    // The user's configuration folder (on Linux `$XDG_CONFIG_HOME`, default `~/.config`).
    virtual std::filesystem::path configurationDirectory() const = 0;
    // The user's state folder (on Linux `$XDG_STATE_HOME`, default `~/.local/state`).
    virtual std::filesystem::path stateDirectory() const = 0;
    // The user's Trash folder (on Linux the freedesktop Trash in `$XDG_DATA_HOME`).
    virtual std::filesystem::path trashDirectory() const = 0;
    // The user's home folder.
    virtual std::filesystem::path homeDirectory() const = 0;
    // The running program's own executable.
    virtual std::filesystem::path executablePath() const = 0;
    // The bundle identifier of the running program; absent when the program has none.
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    // Where the user keeps `folder` (on Linux as the XDG user folders name it, else its usual
    // name in the home folder); absent when the desktop names none.
    virtual std::optional<std::filesystem::path> userFolder(UserFolder folder) const = 0;
    // The folders of the installed applications' desktop entries (on Linux the XDG application
    // folders), the user's own first.
    virtual std::vector<std::filesystem::path> applicationFolders() const = 0;
    // Where this session keeps what it starts at login and the programs it runs.
    virtual SessionFolders sessionFolders() const = 0;
};

} // namespace corvella::host
