/*
 * Answers where the user's and the system's folders are, from environment variables, the password
 * database, /proc and Qt. The single-folder XDG lookups share one rule: an absolute path in the
 * variable wins, else a default below the home folder. The data folders are listed separately, and
 * the application folders are built from that list. Nothing is cached here, so a changed variable
 * shows in the next call.
 */
#include "Host/Linux/Files/LinuxPaths.h"

#include "Host/Linux/Files/SessionFolders.h"

#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <system_error>

namespace corvella::host {

namespace {

// Treats a variable set to nothing like one that is not set, so callers need only one check.
std::optional<std::string> environment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

// An XDG variable counts only when it holds an absolute path, as the base-directory rules say.
std::filesystem::path xdgDirectory(const char* variable, const std::filesystem::path& home,
                                   const char* fallback) {
    if (auto value = environment(variable)) {
        std::filesystem::path path(*value);
        if (path.is_absolute())
            return path;
    }
    return home / fallback;
}

} // namespace

// $HOME is taken as it stands, without the absolute-path check of the XDG variables. The password
// database comes next, and "/" is the last resort, so the path is never empty.
std::filesystem::path LinuxPaths::homeDirectory() const {
    if (auto home = environment("HOME"))
        return *home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

std::filesystem::path LinuxPaths::applicationSupportDirectory() const {
    return xdgDirectory("XDG_DATA_HOME", homeDirectory(), ".local/share");
}

std::filesystem::path LinuxPaths::cachesDirectory() const {
    return xdgDirectory("XDG_CACHE_HOME", homeDirectory(), ".cache");
}

std::filesystem::path LinuxPaths::configurationDirectory() const {
    return xdgDirectory("XDG_CONFIG_HOME", homeDirectory(), ".config");
}

std::filesystem::path LinuxPaths::stateDirectory() const {
    return xdgDirectory("XDG_STATE_HOME", homeDirectory(), ".local/state");
}

// Follows the data folder: with XDG_DATA_HOME=/data the trash is /data/Trash.
std::filesystem::path LinuxPaths::trashDirectory() const {
    return applicationSupportDirectory() / "Trash";
}

std::vector<std::filesystem::path> LinuxPaths::applicationFolders() const {
    return xdgApplicationFolders();
}

SessionFolders LinuxPaths::sessionFolders() const {
    // The namespace is needed: the bare name would find this member function, not the free one.
    return host::sessionFolders();
}

std::filesystem::path LinuxPaths::executablePath() const {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    // An empty path tells the caller that the link could not be read.
    return error ? std::filesystem::path() : path;
}

std::optional<std::string> LinuxPaths::bundleIdentifier() const {
    return environment("CORVELLA_BUNDLE_IDENTIFIER");
}

std::optional<std::filesystem::path> LinuxPaths::userFolder(UserFolder folder) const {
    QStandardPaths::StandardLocation location = QStandardPaths::DownloadLocation;
    switch (folder) {
    case UserFolder::downloads:
        location = QStandardPaths::DownloadLocation;
        break;
    case UserFolder::desktop:
        location = QStandardPaths::DesktopLocation;
        break;
    case UserFolder::documents:
        location = QStandardPaths::DocumentsLocation;
        break;
    case UserFolder::videos:
        location = QStandardPaths::MoviesLocation;
        break;
    }
    const QString path = QStandardPaths::writableLocation(location);
    // Qt gives an empty string when it cannot determine the location; that becomes no value, not
    // an empty path.
    if (path.isEmpty())
        return std::nullopt;
    return std::filesystem::path(path.toStdString());
}

XdgBaseDirectories xdgBaseDirectories() {
    // The home folder is looked up once, so all four defaults rest on the same one.
    const auto home = LinuxPaths().homeDirectory();
    return {xdgDirectory("XDG_DATA_HOME", home, ".local/share"),
            xdgDirectory("XDG_CONFIG_HOME", home, ".config"), xdgDirectory("XDG_CACHE_HOME", home, ".cache"),
            xdgDirectory("XDG_STATE_HOME", home, ".local/state")};
}

std::vector<std::filesystem::path> xdgDataFolders() {
    std::vector<std::filesystem::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // The first-character test also turns down an empty value, so a relative or empty
    // $XDG_DATA_HOME falls back to the home folder's default.
    if (dataHome && *dataHome == '/')
        folders.push_back(std::filesystem::path(dataHome));
    else if (home && *home)
        folders.push_back(std::filesystem::path(home) / ".local/share");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    // Empty counts as unset here, which brings in the two standard system folders.
    std::stringstream dirs(dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // "/opt/share::rel:/usr/share" gives only /opt/share and /usr/share: the empty part and
        // the relative one are dropped, and the order is kept.
        if (!dir.empty() && dir.front() == '/')
            folders.push_back(std::filesystem::path(dir));
    }
    return folders;
}

std::vector<std::filesystem::path> xdgApplicationFolders() {
    std::vector<std::filesystem::path> folders = xdgDataFolders();
    // Changes each folder in place, so the order of the data folders carries over; /usr/share
    // becomes /usr/share/applications.
    for (std::filesystem::path& folder : folders)
        folder /= "applications";
    return folders;
}

} // namespace corvella::host
