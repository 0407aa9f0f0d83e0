#include "Host/Linux/Files/LinuxDefaultApplications.h"

#include "CorvellaCore/Domain/TextSplit.h"
#include "CorvellaCore/Extract/MimeAppsList.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <set>
#include <system_error>
#include <unistd.h>

namespace corvella::host {

namespace fs = std::filesystem;

namespace {

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    return fs::path(home && *home ? home : "/");
}

fs::path folderVariable(const char* name, const fs::path& fallback) {
    if (const char* value = std::getenv(name); value && *value) {
        fs::path path(value);
        if (path.is_absolute())
            return path;
    }
    return fallback;
}

std::vector<fs::path> foldersVariable(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    std::vector<fs::path> folders;
    for (const std::string& piece : splitDroppingEmpty(value && *value ? value : fallback, ':'))
        if (fs::path(piece).is_absolute())
            folders.emplace_back(piece);
    if (folders.empty())
        for (const std::string& piece : splitDroppingEmpty(fallback, ':'))
            folders.emplace_back(piece);
    return folders;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Writes beside the file and renames it into place, so a reader never sees half of it.
Done<std::error_code> writeAtomically(const fs::path& path, const std::string& text) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        return Failed<std::error_code>{
            error, "Could not create the folder " + path.parent_path().string() + ": " + error.message()};
    const fs::path temporary = path.parent_path() / ("." + path.filename().string() + ".new");
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        file.flush();
        if (!file) {
            fs::remove(temporary, error);
            return Failed<std::error_code>{std::make_error_code(std::errc::io_error),
                                           "Could not write " + path.string() + "."};
        }
    }
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Failed<std::error_code>{error, "Could not write " + path.string() + ": " + error.message()};
    }
    return done;
}

} // namespace

LinuxDefaultApplications::LinuxDefaultApplications()
    : configHome_(folderVariable("XDG_CONFIG_HOME", homeFolder() / ".config")),
      configDirs_(foldersVariable("XDG_CONFIG_DIRS", "/etc/xdg")),
      dataHome_(folderVariable("XDG_DATA_HOME", homeFolder() / ".local/share")),
      dataDirs_(foldersVariable("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
    if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP"))
        for (std::string name : splitDroppingEmpty(desktops, ':')) {
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            desktops_.push_back(name);
        }
}

bool LinuxDefaultApplications::isInstalled(const std::string& desktopId) const {
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return false;
    std::error_code error;
    if (fs::is_regular_file(dataHome_ / "applications" / desktopId, error))
        return true;
    return std::any_of(dataDirs_.begin(), dataDirs_.end(), [&](const fs::path& folder) {
        std::error_code ignored;
        return fs::is_regular_file(folder / "applications" / desktopId, ignored);
    });
}

// The default is found as the desktop finds it: the first installed application that a
// "[Default Applications]" group names, in the files' order of precedence; else the first that an
// "[Added Associations]" group names, in the same order; else the first installed application that
// says it opens the type, the user's applications before the system's. An application a more
// important file removes from the type is passed over in the later steps.
std::optional<std::string> LinuxDefaultApplications::defaultApplication(const std::string& mimeType) const {
    std::vector<std::string> lists;
    const auto addFolder = [&](const fs::path& folder) {
        for (const std::string& desktop : desktops_)
            if (auto text = readFile(folder / (desktop + "-mimeapps.list")))
                lists.push_back(std::move(*text));
        if (auto text = readFile(folder / "mimeapps.list"))
            lists.push_back(std::move(*text));
    };
    addFolder(configHome_);
    for (const fs::path& folder : configDirs_)
        addFolder(folder);
    addFolder(dataHome_ / "applications");
    for (const fs::path& folder : dataDirs_)
        addFolder(folder / "applications");

    for (const std::string& text : lists)
        if (const auto listed = MimeAppsList::defaults(text, mimeType))
            for (const std::string& identifier : *listed)
                if (isInstalled(identifier))
                    return identifier;

    std::set<std::string> removed;
    for (const std::string& text : lists) {
        if (const auto gone = MimeAppsList::listed(text, "[Removed Associations]", mimeType))
            removed.insert(gone->begin(), gone->end());
        if (const auto added = MimeAppsList::listed(text, "[Added Associations]", mimeType))
            for (const std::string& identifier : *added)
                if (!removed.contains(identifier) && isInstalled(identifier))
                    return identifier;
    }

    std::vector<fs::path> folders{dataHome_ / "applications"};
    for (const fs::path& folder : dataDirs_)
        folders.push_back(folder / "applications");
    for (const fs::path& folder : folders)
        if (auto found = declaringApplication(folder, mimeType, removed))
            return found;
    return std::nullopt;
}

// The application of one applications folder that says it opens `mimeType`: the first the folder's
// "mimeinfo.cache" lists, or, without a cache, the entry with the highest "InitialPreference"
// (the first by name among equals).
std::optional<std::string>
LinuxDefaultApplications::declaringApplication(const fs::path& folder, const std::string& mimeType,
                                               const std::set<std::string>& removed) const {
    if (const auto cache = readFile(folder / "mimeinfo.cache")) {
        if (const auto listed = MimeAppsList::listed(*cache, "[MIME Cache]", mimeType))
            for (const std::string& identifier : *listed)
                if (!removed.contains(identifier) && isInstalled(identifier))
                    return identifier;
        return std::nullopt;
    }
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".desktop" && it->is_regular_file(error))
            entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    std::optional<std::string> best;
    long bestPreference = -1;
    for (const fs::path& entry : entries) {
        const auto text = readFile(entry);
        const std::string identifier = entry.filename().string();
        if (!text || removed.contains(identifier))
            continue;
        const auto types = MimeAppsList::desktopEntryTypes(*text);
        if (std::find(types.begin(), types.end(), mimeType) == types.end())
            continue;
        long preference = 0;
        if (const auto value = MimeAppsList::listed(*text, "[Desktop Entry]", "InitialPreference");
            value && !value->empty())
            preference = std::strtol(value->front().c_str(), nullptr, 10);
        if (preference > bestPreference) {
            bestPreference = preference;
            best = identifier;
        }
    }
    return best;
}

Done<std::error_code> LinuxDefaultApplications::setDefaultApplication(const std::string& mimeType,
                                                                     const std::string& desktopId) {
    const fs::path file = configHome_ / "mimeapps.list";
    const std::string text = readFile(file).value_or(std::string());
    return writeAtomically(file, MimeAppsList::withDefault(text, mimeType, desktopId));
}

Expected<bool, std::error_code> LinuxDefaultApplications::installDesktopEntry(const std::string& desktopId,
                                                                             const std::string& text) {
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument),
                                       "Not a desktop entry name: " + desktopId};
    const fs::path folder = dataHome_ / "applications";
    const fs::path file = folder / desktopId;
    const bool differs = readFile(file) != text;
    if (differs)
        if (auto written = writeAtomically(file, text); !written)
            return written.failure();
    // The desktop finds the applications of a type through the folder's cache alone (GIO lists
    // none of the folder's entries for a type the cache lacks), so the cache names this entry for
    // its types, also where an earlier entry was written without it.
    const fs::path cache = folder / "mimeinfo.cache";
    const std::string cached = readFile(cache).value_or(std::string());
    if (const std::string updated =
            MimeAppsList::withCachedApplication(cached, desktopId, MimeAppsList::desktopEntryTypes(text));
        updated != cached)
        if (auto written = writeAtomically(cache, updated); !written)
            return written.failure();
    return differs;
}

} // namespace corvella::host
