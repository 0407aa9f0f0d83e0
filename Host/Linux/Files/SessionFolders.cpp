/*
 * Gathers the folders of a session from environment variables, with fixed fallbacks where a
 * variable gives nothing usable. The home folder is settled first, because the configuration
 * fallback is built on it. The systemd unit folders are fixed and ignore the environment.
 */
#include "Host/Linux/Files/SessionFolders.h"

#include "CorvellaCore/Domain/TextSplit.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace corvella::host {
namespace {

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset: the user database is asked next, and the root folder stands
    // in last, so the result is never empty.
    if (!home || !*home)
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    return home && *home ? home : "/";
}

// An absolute folder from the variable, else the fallback (relative ones are ignored, as the
// base directory rules say).
std::string folderVariable(const char* name, const std::string& fallback) {
    if (const char* value = std::getenv(name); value && *value == '/')
        return value;
    return fallback;
}

std::vector<std::string> absoluteFolders(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::vector<std::string> folders;
    // The fallback replaces only an unset or empty variable. "bin:/usr/bin" gives just "/usr/bin",
    // and "bin" alone gives an empty list.
    for (auto& piece : splitDroppingEmpty(value && *value ? value : fallback, ':'))
        if (piece.starts_with("/"))
            folders.push_back(std::move(piece));
    return folders;
}

} // namespace

SessionFolders sessionFolders() {
    const std::string home = homeFolder();
    SessionFolders folders;
    folders.configHome = folderVariable("XDG_CONFIG_HOME", home + "/.config");
    for (const auto& folder : absoluteFolders("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.autostartFolders.push_back(folder + "/autostart");
    folders.userUnitFolders = {"/etc/systemd/user", "/usr/lib/systemd/user"};
    folders.systemUnitFolders = {"/etc/systemd/system"};
    folders.programFolders = absoluteFolders("PATH", "/usr/local/bin:/usr/bin:/bin");
    return folders;
}

} // namespace corvella::host
