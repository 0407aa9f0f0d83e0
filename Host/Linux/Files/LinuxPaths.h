#pragma once

#include "Host/Paths.h"

#include <filesystem>
#include <vector>

namespace corvella::host {

// XDG base directories and user folders. The bundle identifier is taken from the environment variable
// CORVELLA_BUNDLE_IDENTIFIER when it is set and not empty; a plain build has none.
class LinuxPaths final : public Paths {
public:
    std::filesystem::path applicationSupportDirectory() const override;
    std::filesystem::path cachesDirectory() const override;
    std::filesystem::path configurationDirectory() const override;
    std::filesystem::path stateDirectory() const override;
    std::filesystem::path trashDirectory() const override;
    std::filesystem::path homeDirectory() const override;
    std::filesystem::path executablePath() const override;
    std::optional<std::string> bundleIdentifier() const override;
    std::optional<std::filesystem::path> userFolder(UserFolder folder) const override;
    std::vector<std::filesystem::path> applicationFolders() const override;
    SessionFolders sessionFolders() const override;
};

// The user's XDG base directories as the base-directory rules read them: each variable when it
// holds an absolute path, else its default in the home folder.
struct XdgBaseDirectories {
    std::filesystem::path data;   // $XDG_DATA_HOME, ~/.local/share
    std::filesystem::path config; // $XDG_CONFIG_HOME, ~/.config
    std::filesystem::path cache;  // $XDG_CACHE_HOME, ~/.cache
    std::filesystem::path state;  // $XDG_STATE_HOME, ~/.local/state
};
XdgBaseDirectories xdgBaseDirectories();

// The XDG data directories: $XDG_DATA_HOME (else ~/.local/share), then each of $XDG_DATA_DIRS
// (else /usr/local/share and /usr/share); the first is the user's own. Relative entries are skipped.
std::vector<std::filesystem::path> xdgDataFolders();

// The application folders of the XDG data directories, where desktop entries are found:
// $XDG_DATA_HOME/applications (else ~/.local/share/applications), then each of $XDG_DATA_DIRS.
std::vector<std::filesystem::path> xdgApplicationFolders();

} // namespace corvella::host
