#include "Host/Linux/Files/LinuxDefaultApplications.h"

#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/LaunchCommand.h"
#include "CorvellaCore/Domain/TextSplit.h"
#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"
#include "CorvellaCore/Extract/MimeAppsList.h"
#include "Host/Linux/Files/HomeFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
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

constexpr std::string_view entryGroup = "Desktop Entry";

// The lists and caches of the desktop's folders, other programs' files among them: read only when
// they are regular files of a sane size, so that a FIFO or a device in their place never holds the
// reader up.
std::optional<std::string> readFile(const fs::path& path) {
    HomeFiles::Reading reading = HomeFiles::read(path, HomeFiles::defaultLimit, HomeFiles::Links::followed);
    if (!reading.isText())
        return std::nullopt;
    return std::move(reading.text);
}

// The file that the desktop entry `entry` starts: its TryExec program, else its Exec program (an
// env in front of it passed over), looked for on the PATH when it is a bare name. None when it
// names none or the program is missing.
std::optional<fs::path> programOf(const KeyFile& entry) {
    std::optional<std::string> program = entry.value(entryGroup, "TryExec");
    if (!program || program->empty()) {
        const std::optional<std::string> exec = entry.value(entryGroup, "Exec");
        const auto arguments = exec ? LaunchCommand::desktopExecArguments(*exec) : std::nullopt;
        if (!arguments)
            return std::nullopt;
        std::size_t first = 0;
        if (first < arguments->size() &&
            ((*arguments)[first] == "env" || (*arguments)[first].ends_with("/env"))) {
            ++first;
            while (first < arguments->size() && (*arguments)[first].find('=') != std::string::npos)
                ++first;
        }
        if (first >= arguments->size())
            return std::nullopt;
        program = (*arguments)[first];
    }
    if (program->empty())
        return std::nullopt;
    if (program->find('/') != std::string::npos)
        return fs::path(*program);
    const char* path = std::getenv("PATH");
    for (const std::string& folder : splitDroppingEmpty(path ? path : "/usr/local/bin:/usr/bin:/bin", ':')) {
        const fs::path candidate = fs::path(folder) / *program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Whether the two paths name one file.
bool sameFile(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// The text without the lines of `keys`.
std::string withoutKeys(const std::string& text, std::initializer_list<std::string_view> keys) {
    std::string kept;
    for (const std::string& line : splitDroppingEmpty(text, '\n')) {
        if (std::any_of(keys.begin(), keys.end(), [&](std::string_view key) {
                return line.size() > key.size() && line.starts_with(key) && line[key.size()] == '=';
            }))
            continue;
        kept += line + "\n";
    }
    return kept;
}

// Whether the program wrote the desktop entry `existing`, which it would write as `text` now: it
// carries the program's mark, or it is that very entry as an earlier version wrote it, without the
// mark. An entry the user changed is the user's.
bool writtenByTheProgram(const std::string& existing, const std::string& text) {
    if (const auto entry = KeyFile::parse(existing, KeyFile::Syntax::desktopEntry))
        if (entry->value(entryGroup, ArchiveDesktopEntry::writtenKey) == "true")
            return true;
    const std::initializer_list<std::string_view> added = {ArchiveDesktopEntry::writtenKey, "TryExec"};
    return withoutKeys(existing, added) == withoutKeys(text, added);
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
    const auto changed =
        HomeFiles::update(configHome_ / "mimeapps.list", [&](const std::optional<std::string>& text) {
            return MimeAppsList::withDefault(text.value_or(std::string()), mimeType, desktopId);
        });
    if (!changed)
        return changed.failure();
    return done;
}

std::optional<fs::path> LinuxDefaultApplications::installedEntry(const std::string& desktopId,
                                                                 const std::string& text) const {
    const auto ours = KeyFile::parse(text, KeyFile::Syntax::desktopEntry);
    const std::optional<fs::path> program = ours ? programOf(*ours) : std::nullopt;
    if (!program)
        return std::nullopt;
    for (const fs::path& folder : dataDirs_) {
        const fs::path candidate = folder / "applications" / desktopId;
        const HomeFiles::Reading reading =
            HomeFiles::read(candidate, HomeFiles::defaultLimit, HomeFiles::Links::followed);
        if (!reading.isText())
            continue;
        const auto entry = KeyFile::parse(reading.text, KeyFile::Syntax::desktopEntry);
        if (!entry)
            continue;
        if (const auto installed = programOf(*entry); installed && sameFile(*installed, *program))
            return candidate;
    }
    return std::nullopt;
}

Expected<bool, std::error_code> LinuxDefaultApplications::installDesktopEntry(const std::string& desktopId,
                                                                              const std::string& text) {
    if (desktopId.empty() || desktopId.find('/') != std::string::npos)
        return Failed<std::error_code>{std::make_error_code(std::errc::invalid_argument),
                                       "Not a desktop entry name: " + desktopId};
    const fs::path folder = dataHome_ / "applications";
    const fs::path file = folder / desktopId;
    const fs::path cache = folder / "mimeinfo.cache";
    // The desktop passes over an entry that is not UTF-8 whole, as the program's path can make it.
    if (!ArchiveDesktopEntry::isUtf8(text))
        return Failed<std::error_code>{std::make_error_code(std::errc::illegal_byte_sequence),
                                       "The desktop entry " + file.string() +
                                           " would name a program path that is not UTF-8 text, which the "
                                           "desktop cannot read: not written"};

    // An installed program has its entry in the system's folders already: a copy in the user's
    // would hide it and outlive the program's removal, so the copy the program wrote earlier goes.
    if (installedEntry(desktopId, text)) {
        bool entryGone = false;
        const HomeFiles::Reading existing = HomeFiles::read(file);
        if (existing.found == HomeFiles::Found::missing) {
            entryGone = true;
        } else if (existing.isText() && writtenByTheProgram(existing.text, text)) {
            const auto removed = HomeFiles::remove(file);
            if (!removed)
                return removed.failure();
            entryGone = true;
        }
        // The user's own entry of that name stays, and so does what the cache says of it.
        if (entryGone) {
            const auto unlisted = HomeFiles::update(
                cache, [&](const std::optional<std::string>& cached) -> std::optional<std::string> {
                    if (!cached)
                        return std::nullopt;
                    return MimeAppsList::withCachedApplication(*cached, desktopId, {});
                });
            if (!unlisted)
                return unlisted.failure();
        }
        return false;
    }

    const auto written = HomeFiles::update(file, [&](const std::optional<std::string>&) { return text; });
    if (!written)
        return written.failure();
    // The desktop finds the applications of a type through the folder's cache alone (GIO lists
    // none of the folder's entries for a type the cache lacks), so the cache names this entry for
    // its types, also where an earlier entry was written without it.
    const std::vector<std::string> types = MimeAppsList::desktopEntryTypes(text);
    const auto listed = HomeFiles::update(cache, [&](const std::optional<std::string>& cached) {
        return MimeAppsList::withCachedApplication(cached.value_or(std::string()), desktopId, types);
    });
    if (!listed)
        return listed.failure();
    return *written;
}

} // namespace corvella::host
