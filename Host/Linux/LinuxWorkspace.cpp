#include "Host/Linux/LinuxWorkspace.h"

#include "CorvellaCore/Domain/TextSplit.h"
#include "Host/Linux/Files/DesktopEntries.h"
#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/Files/LinuxFolderChanges.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/Processes/LinuxProcessExits.h"
#include "Host/Linux/X11/LinuxActiveWindow.h"
#include "Host/Linux/X11/LinuxEwmhWindows.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>

namespace corvella::host {

namespace {

constexpr std::string_view desktopSuffix = ".desktop";

std::optional<std::int64_t> number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Empty when the file cannot be read, as when its process has just ended.
std::string readWhole(const std::filesystem::path& path) {
    return KernelFile::read(path).value_or(std::string());
}

struct DesktopFile {
    std::string type;
    std::string name;
    std::string exec;
    std::string icon;
    bool hidden = false;
    bool noDisplay = false;
    std::string startupWMClass;
    // The desktops that alone show the entry, and those that do not show it (";"-separated).
    std::string onlyShowIn;
    std::string notShowIn;
    // Started over the session bus under its desktop id (DBusActivatable=true).
    bool dbusActivatable = false;
};

// The keys of the entry's own group that matter here.
std::optional<DesktopFile> parseDesktopFile(const std::filesystem::path& path) {
    const std::optional<KeyFile> entry = DesktopEntries::read(path);
    if (!entry)
        return std::nullopt;
    const auto text = [&](std::string_view key) {
        return entry->value(DesktopEntries::entryGroup, key).value_or(std::string());
    };
    DesktopFile file;
    file.type = text("Type");
    file.name = text("Name");
    file.exec = text("Exec");
    file.icon = text("Icon");
    file.hidden = text("Hidden") == "true";
    file.noDisplay = text("NoDisplay") == "true";
    file.startupWMClass = text("StartupWMClass");
    file.onlyShowIn = text("OnlyShowIn");
    file.notShowIn = text("NotShowIn");
    file.dbusActivatable = text("DBusActivatable") == "true";
    return file;
}

// Whether launchers of the desktops named in XDG_CURRENT_DESKTOP offer the entry: not NoDisplay,
// and its OnlyShowIn and NotShowIn allowing one of those desktops.
bool shownInLaunchers(const DesktopFile& file, const std::vector<std::string>& desktops) {
    if (file.noDisplay)
        return false;
    const auto named = [&](const std::string& list) {
        for (const std::string& desktop : splitDroppingEmpty(list, ';'))
            if (std::find(desktops.begin(), desktops.end(), desktop) != desktops.end())
                return true;
        return false;
    };
    if (!file.onlyShowIn.empty() && !named(file.onlyShowIn))
        return false;
    return file.notShowIn.empty() || !named(file.notShowIn);
}

// The words of an Exec line, with double quotes and their backslash escapes undone.
std::vector<std::string> execWords(const std::string& exec) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool any = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size())
                word += exec[++i];
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ' ' || c == '\t') {
            if (any || !word.empty())
                words.push_back(std::exchange(word, {}));
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.empty())
        words.push_back(word);
    return words;
}

// The program an Exec line runs: its first word, or for "env" the first word after the
// variable assignments.
std::string execProgram(const std::string& exec) {
    const std::vector<std::string> words = execWords(exec);
    std::size_t i = 0;
    if (i < words.size() && std::filesystem::path(words[i]).filename() == "env") {
        ++i;
        while (i < words.size() && (words[i].find('=') != std::string::npos || words[i].starts_with("-")))
            ++i;
    }
    return i < words.size() ? words[i] : std::string();
}

// The fixed arguments an Exec line gives its program: the words after the program, without those
// that carry a field code (%f, %U, ...), which the launcher replaces by files or drops.
std::vector<std::string> execArguments(const std::string& exec) {
    const std::vector<std::string> words = execWords(exec);
    const std::string program = execProgram(exec);
    std::vector<std::string> arguments;
    auto it = std::find(words.begin(), words.end(), program);
    if (it == words.end())
        return arguments;
    for (++it; it != words.end(); ++it) {
        if (it->find('%') == std::string::npos)
            arguments.push_back(*it);
    }
    return arguments;
}

std::optional<std::filesystem::path> resolveProgram(const std::string& program,
                                                    const std::string& searchPath) {
    if (program.empty())
        return std::nullopt;
    std::error_code error;
    auto canonical = [&](const std::filesystem::path& path) -> std::optional<std::filesystem::path> {
        if (::access(path.c_str(), X_OK) != 0)
            return std::nullopt;
        auto resolved = std::filesystem::canonical(path, error);
        return error ? std::nullopt : std::optional(resolved);
    };
    if (program.find('/') != std::string::npos)
        return program.front() == '/' ? canonical(program) : std::nullopt;
    std::stringstream folders(searchPath);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty())
            continue;
        if (auto found = canonical(std::filesystem::path(folder) / program))
            return found;
    }
    return std::nullopt;
}

std::string environmentValue(const std::string& environ, std::string_view name) {
    std::size_t start = 0;
    while (start < environ.size()) {
        std::size_t end = environ.find('\0', start);
        if (end == std::string::npos)
            end = environ.size();
        const std::string_view entry(environ.data() + start, end - start);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        start = end + 1;
    }
    return {};
}

struct ProcessStat {
    std::int64_t parent = 0;
    std::string startTime;
};

std::optional<ProcessStat> readStat(const std::filesystem::path& processFolder) {
    const std::string text = readWhole(processFolder / "stat");
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::vector<std::string> words{std::istream_iterator<std::string>(fields),
                                   std::istream_iterator<std::string>()};
    // After the name: state, parent, ...; the start time is the 20th field after the name.
    if (words.size() < 20)
        return std::nullopt;
    const auto parent = number(words[1]);
    if (!parent)
        return std::nullopt;
    return ProcessStat{*parent, words[19]};
}

// What tells one program of a process apart from the next: the start time (a reused process
// identifier) and the executable (a process that replaced its program, as a launcher script that
// ends in exec does).
std::string processKey(const std::filesystem::path& processFolder, const ProcessStat& stat) {
    std::error_code error;
    return stat.startTime + '\0' + std::filesystem::read_symlink(processFolder / "exe", error).string();
}

// The file URL of a path, its bytes percent-encoded as they are: a name that is not valid UTF-8
// keeps its bytes.
std::string fileUrl(const std::string& path) {
    return "file://" + QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A unit name's \xNN escapes undone (systemd writes "-" inside a desktop id as \x2d).
std::string unescapeUnit(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned value = 0;
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16).ptr == text.data() + i + 4) {
            out += static_cast<char>(value);
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The desktop ids a session's application unit may stand for, most likely first:
// "app-gnome-org.gnome.Terminal-1234.scope" gives "org.gnome.Terminal" (after the launcher) and
// "gnome-org.gnome.Terminal"; "app-firefox@ab12.service" gives "firefox".
std::vector<std::string> unitDesktopIds(std::string_view unit) {
    constexpr std::string_view prefix = "app-";
    if (!unit.starts_with(prefix))
        return {};
    std::string_view rest = unit.substr(prefix.size());
    if (rest.ends_with(".scope")) {
        rest.remove_suffix(6);
        const std::size_t random = rest.rfind('-');
        if (random == std::string_view::npos)
            return {};
        rest = rest.substr(0, random);
    } else if (rest.ends_with(".service")) {
        rest.remove_suffix(8);
        rest = rest.substr(0, rest.find('@'));
    } else {
        return {};
    }
    if (rest.empty())
        return {};
    std::vector<std::string> ids;
    if (const std::size_t launcher = rest.find('-'); launcher != std::string_view::npos)
        ids.push_back(unescapeUnit(rest.substr(launcher + 1)));
    ids.push_back(unescapeUnit(rest));
    return ids;
}

} // namespace

LinuxWorkspace::LinuxWorkspace(LinuxWorkspaceFiles files, FrontProcess frontProcess,
                               std::optional<QDBusConnection> sessionBus, OpenFolder openFolder,
                               GnomeShellWindows shell)
    : files_(std::move(files)), frontProcess_(std::move(frontProcess)), sessionBus_(std::move(sessionBus)),
      openFolder_(std::move(openFolder)), shell_(shell) {
    if (!openFolder_) {
        openFolder_ = [](const std::string& folderUrl) {
            return QDesktopServices::openUrl(QUrl::fromEncoded(QByteArray::fromStdString(folderUrl)));
        };
    }
    givenFrontProcess_ = static_cast<bool>(frontProcess_);
    if (!frontProcess_) {
        frontProcess_ = [activeWindow = std::make_shared<LinuxActiveWindow>(shell_)] {
            return activeWindow->process();
        };
    }
    const auto fromEnvironment = [](std::optional<std::string>& value, const char* name) {
        if (!value) {
            const char* text = std::getenv(name);
            value = text ? text : "";
        }
    };
    fromEnvironment(files_.display, "DISPLAY");
    fromEnvironment(files_.waylandDisplay, "WAYLAND_DISPLAY");
    fromEnvironment(files_.currentDesktop, "XDG_CURRENT_DESKTOP");
    std::string desktops = *files_.currentDesktop;
    std::replace(desktops.begin(), desktops.end(), ';', ':');
    currentDesktops_ = splitDroppingEmpty(desktops, ':');
    if (files_.searchPath.empty()) {
        const char* path = std::getenv("PATH");
        files_.searchPath = path ? path : "/usr/local/bin:/usr/bin:/bin";
    }
    folderChanges_ = std::make_unique<LinuxFolderChanges>([this] { applicationFoldersChanged(); });
}

LinuxWorkspace::~LinuxWorkspace() {
    delete poll_;
}

std::vector<std::filesystem::path> LinuxWorkspace::applicationDirectories() const {
    if (!files_.applicationDirectories.empty())
        return files_.applicationDirectories;
    return xdgApplicationFolders();
}

void LinuxWorkspace::refreshDesktopIndex() const {
    const bool notified = folderChanges_->isAvailable();
    if (notified && indexed_ && !folderChanges_->takeChanges())
        return;
    std::error_code error;
    std::map<std::filesystem::path, std::filesystem::file_time_type> stamps;
    for (const auto& folder : applicationDirectories()) {
        const auto stamp = std::filesystem::last_write_time(folder, error);
        if (!error)
            stamps[folder] = stamp;
    }
    if (!notified && indexed_ && stamps == indexedFolders_)
        return;
    indexedFolders_ = stamps;
    indexed_ = true;
    entries_.clear();
    byExecutable_.clear();
    // A running process may be tied to an application installed, changed or removed since.
    processCache_.clear();
    // Every folder read, so that a change in any of them is told; those not there are watched
    // for.
    std::vector<std::filesystem::path> watched = applicationDirectories();
    for (const auto& folder : applicationDirectories()) {
        if (!stamps.contains(folder))
            continue;
        std::vector<std::filesystem::path> files;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 folder, std::filesystem::directory_options::skip_permission_denied, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (it->path().extension() == desktopSuffix)
                files.push_back(it->path());
            else if (notified && it->is_directory(error))
                watched.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::string id = path.lexically_relative(folder).string();
            std::replace(id.begin(), id.end(), '/', '-');
            id.resize(id.size() - desktopSuffix.size());
            if (entries_.contains(id))
                continue; // an earlier folder's file of the same id wins
            const auto file = parseDesktopFile(path);
            if (!file || file->type != "Application" || file->hidden) {
                entries_[id] = DesktopEntry{}; // hides the same id further down, and matches nothing
                continue;
            }
            entries_[id] = DesktopEntry{id,
                                        file->name,
                                        file->icon,
                                        file->noDisplay,
                                        file->startupWMClass,
                                        shownInLaunchers(*file, currentDesktops_),
                                        execArguments(file->exec),
                                        file->dbusActivatable};
            if (auto program = resolveProgram(execProgram(file->exec), files_.searchPath))
                byExecutable_[*program].push_back(id);
        }
    }
    if (notified)
        folderChanges_->watch(watched);
}

std::vector<InstalledApplication> LinuxWorkspace::installedApplications() const {
    refreshDesktopIndex();
    std::vector<InstalledApplication> installed;
    for (const auto& [id, entry] : entries_) {
        if (!entry.id.empty() && !entry.noDisplay)
            installed.push_back(InstalledApplication{entry.id, entry.name, entry.icon});
    }
    return installed;
}

std::optional<InstalledApplication>
LinuxWorkspace::installedApplication(const std::string& identifier) const {
    refreshDesktopIndex();
    const auto found = entries_.find(identifier);
    if (found == entries_.end() || found->second.id.empty())
        return std::nullopt;
    return InstalledApplication{found->second.id, found->second.name, found->second.icon};
}

std::optional<LinuxWorkspace::DesktopEntry>
LinuxWorkspace::launcherEntry(const std::filesystem::path& desktopFile) const {
    if (desktopFile.extension() != desktopSuffix || !desktopFile.is_absolute())
        return std::nullopt;
    // Autostart entries and files elsewhere are no launcher's.
    for (const auto& folder : applicationDirectories()) {
        const auto relative = desktopFile.lexically_normal().lexically_relative(folder.lexically_normal());
        if (relative.empty() || *relative.begin() == "..")
            continue;
        std::string id = relative.string();
        std::replace(id.begin(), id.end(), '/', '-');
        id.resize(id.size() - desktopSuffix.size());
        const auto found = entries_.find(id);
        if (found != entries_.end() && !found->second.id.empty() && found->second.shown)
            return found->second;
        return std::nullopt;
    }
    return std::nullopt;
}

bool LinuxWorkspace::ofAnotherDisplay(const std::string& environ) const {
    // ":1", ":1.0" and "unix:1" name the same display.
    const auto displayNumber = [](std::string name) {
        if (name.starts_with("unix:"))
            name.erase(0, 4);
        const std::size_t colon = name.rfind(':');
        if (const std::size_t dot = name.find('.', colon == std::string::npos ? 0 : colon);
            colon != std::string::npos && dot != std::string::npos)
            name.resize(dot);
        return name;
    };
    const std::string display = environmentValue(environ, "DISPLAY");
    if (!display.empty() && !files_.display->empty() &&
        displayNumber(display) != displayNumber(*files_.display))
        return true;
    const std::string wayland = environmentValue(environ, "WAYLAND_DISPLAY");
    return !wayland.empty() && !files_.waylandDisplay->empty() && wayland != *files_.waylandDisplay;
}

LinuxWorkspace::Identified LinuxWorkspace::identify(std::int64_t pid, std::string key) const {
    const std::filesystem::path folder = files_.procDirectory / std::to_string(pid);
    const std::string environ = readWhole(folder / "environ");
    Identified identified;
    identified.key = std::move(key);
    const std::string launchedFile = environmentValue(environ, "GIO_LAUNCHED_DESKTOP_FILE");
    const bool namesItself =
        !launchedFile.empty() && number(environmentValue(environ, "GIO_LAUNCHED_DESKTOP_FILE_PID")) == pid;
    if (namesItself)
        identified.launched = launcherEntry(launchedFile);
    if (!identified.launched)
        identified.launched = unitEntry(readWhole(folder / "cgroup"));
    if (identified.launched && ofAnotherDisplay(environ))
        identified.launched.reset();
    identified.program = programEntry(folder, environ);
    // Unreadable (as in the middle of replacing its program: whether the session launched it is not
    // known yet), or a launcher that names the entry but not yet itself: looked at again next time.
    identified.unsure = !identified.launched && (environ.empty() || (!launchedFile.empty() && !namesItself));
    return identified;
}

std::optional<LinuxWorkspace::DesktopEntry> LinuxWorkspace::unitEntry(const std::string& cgroup) const {
    // "0::/user.slice/.../app.slice/app-gnome-org.gnome.Terminal-1234.scope", one line per hierarchy.
    std::istringstream lines(cgroup);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        // systemd starts the autostart entries as "app-<id>@autostart.service".
        if (std::string_view(line).substr(slash + 1).ends_with("@autostart.service"))
            continue;
        for (const std::string& id : unitDesktopIds(std::string_view(line).substr(slash + 1))) {
            const auto found = entries_.find(id);
            if (found != entries_.end() && !found->second.id.empty() && found->second.shown)
                return found->second;
        }
    }
    return std::nullopt;
}

std::optional<LinuxWorkspace::DesktopEntry> LinuxWorkspace::programEntry(const std::filesystem::path& folder,
                                                                         const std::string& environ) const {
    const std::string flatpak = environmentValue(environ, "FLATPAK_ID");
    if (!flatpak.empty()) {
        const auto found = entries_.find(flatpak);
        if (found != entries_.end() && !found->second.id.empty())
            return found->second;
        return DesktopEntry{flatpak, {}, {}, false, {}, true, {}, false};
    }
    std::error_code error;
    std::string executable = std::filesystem::read_symlink(folder / "exe", error).string();
    if (error || executable.empty())
        return std::nullopt;
    constexpr std::string_view deleted = " (deleted)";
    if (executable.ends_with(deleted))
        executable.resize(executable.size() - deleted.size());
    const auto found = byExecutable_.find(executable);
    if (found == byExecutable_.end())
        return std::nullopt;
    if (found->second.size() == 1)
        return entries_.at(found->second.front());
    return entryByArguments(found->second, folder);
}

std::optional<LinuxWorkspace::DesktopEntry>
LinuxWorkspace::entryByArguments(const std::vector<std::string>& ids, const std::filesystem::path& folder) const {
    // "mousepad %U" and "mousepad --preferences": a process given no "--preferences" runs the
    // first; one given it may run either and is taken for the one whose arguments say more.
    std::vector<std::string> given = splitDroppingEmpty(readWhole(folder / "cmdline"), '\0');
    if (!given.empty())
        given.erase(given.begin());
    std::sort(given.begin(), given.end());
    const DesktopEntry* best = nullptr;
    bool tied = false;
    const auto better = [](const DesktopEntry& a, const DesktopEntry& b) {
        if (a.arguments.size() != b.arguments.size())
            return a.arguments.size() > b.arguments.size() ? 1 : -1;
        return a.shown == b.shown ? 0 : a.shown ? 1 : -1;
    };
    for (const std::string& id : ids) {
        const DesktopEntry& entry = entries_.at(id);
        std::vector<std::string> wanted = entry.arguments;
        std::sort(wanted.begin(), wanted.end());
        if (!std::includes(given.begin(), given.end(), wanted.begin(), wanted.end()))
            continue;
        const int order = best ? better(entry, *best) : 1;
        if (order > 0) {
            best = &entry;
            tied = false;
        } else if (order == 0) {
            tied = true;
        }
    }
    if (!best || tied)
        return std::nullopt; // none, or several applications run the program so
    return *best;
}

std::optional<LinuxWorkspace::DesktopEntry>
LinuxWorkspace::windowClassEntry(const std::vector<LinuxWorkspaceFiles::WindowClass>& classes) const {
    // The entry the desktop matched the window to, where it tells: it knows what no name says (GNOME
    // Terminal's windows under Wayland are "gnome-terminal-server" by their app id, and its
    // StartupWMClass names its X11 class). Then the class against StartupWMClass, then the class or
    // the instance against the ids.
    for (const auto& names : classes) {
        std::string_view id = names.desktopId;
        if (!id.ends_with(desktopSuffix))
            continue;
        id.remove_suffix(desktopSuffix.size());
        if (const auto found = entries_.find(std::string(id)); found != entries_.end() && !found->second.id.empty())
            return found->second;
    }
    for (const auto& names : classes)
        for (const auto& [id, entry] : entries_)
            if (!entry.id.empty() && !entry.startupWMClass.empty() && entry.startupWMClass == names.className)
                return entry;
    for (const auto& names : classes)
        for (const std::string* name : {&names.className, &names.instanceName})
            for (const auto& [id, entry] : entries_)
                if (!entry.id.empty() && !name->empty() && sameIgnoringCase(id, *name))
                    return entry;
    // "Mousepad" for org.xfce.mousepad: the last part of a reverse-DNS id, when only one id ends so.
    for (const auto& names : classes) {
        for (const std::string* name : {&names.className, &names.instanceName}) {
            const DesktopEntry* match = nullptr;
            int matches = 0;
            for (const auto& [id, entry] : entries_) {
                const std::size_t dot = id.rfind('.');
                if (entry.id.empty() || name->empty() || dot == std::string::npos ||
                    !sameIgnoringCase(std::string_view(id).substr(dot + 1), *name))
                    continue;
                match = &entry;
                ++matches;
            }
            if (matches == 1)
                return *match;
        }
    }
    return std::nullopt;
}

std::optional<LinuxWorkspace::DesktopEntry>
LinuxWorkspace::entryOf(std::int64_t pid, const Identified& identified, const WindowOwnersNow& owners) const {
    if (identified.launched)
        return identified.launched;
    const auto windows = owners.find(pid);
    if (windows == owners.end())
        return std::nullopt;
    if (identified.program)
        return identified.program;
    return windowClassEntry(windows->second);
}

LinuxWorkspace::WindowOwnersNow LinuxWorkspace::windowOwnersNow() const {
    if (files_.windowOwners)
        return files_.windowOwners();
    WindowOwnersNow owners;
    if (files_.procDirectory != "/proc")
        return owners;
    if (!windows_)
        windows_ = std::make_unique<LinuxEwmhWindows>(shell_);
    if (const auto found = windows_->owners())
        for (const LinuxEwmhWindows::Owner& owner : *found)
            // A desktop background or a panel is the desktop's own shell, not an application.
            if (!owner.isDesktopElement)
                owners[owner.pid].push_back({owner.instanceName, owner.className, owner.desktopId});
    return owners;
}

std::map<std::int64_t, LinuxWorkspace::DesktopEntry> LinuxWorkspace::busActivatedNow() const {
    std::map<std::int64_t, DesktopEntry> owners;
    // The bus tells this machine's processes only.
    if (files_.procDirectory != "/proc")
        return owners;
    std::vector<const DesktopEntry*> activatable;
    for (const auto& [id, entry] : entries_)
        if (!entry.id.empty() && entry.dbusActivatable && entry.shown)
            activatable.push_back(&entry);
    if (activatable.empty())
        return owners;
    const QDBusConnection bus = sessionBus_ ? *sessionBus_ : QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return owners;
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    if (!names.isValid())
        return owners;
    const QStringList listed = names.value();
    const QSet<QString> owned(listed.begin(), listed.end());
    for (const DesktopEntry* entry : activatable) {
        const QString name = QString::fromStdString(entry->id);
        if (!owned.contains(name))
            continue;
        const QDBusReply<uint> pid = bus.interface()->servicePid(name);
        if (pid.isValid() && pid.value() > 0)
            owners[pid.value()] = *entry;
    }
    return owners;
}

std::map<std::int64_t, RunningApplication> LinuxWorkspace::scan() const {
    refreshDesktopIndex();
    const WindowOwnersNow owners = windowOwnersNow();
    const std::map<std::int64_t, DesktopEntry> busActivated = busActivatedNow();
    struct Process {
        std::int64_t parent;
        std::optional<DesktopEntry> entry;
    };
    std::map<std::int64_t, Process> processes;
    std::map<std::int64_t, Identified> seen;
    std::error_code error;
    const uid_t me = ::getuid();
    for (auto it = std::filesystem::directory_iterator(files_.procDirectory, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const auto pid = number(it->path().filename().string());
        if (!pid)
            continue;
        struct stat info {};
        if (::stat(it->path().c_str(), &info) != 0 || info.st_uid != me)
            continue;
        const auto stat = readStat(it->path());
        if (!stat)
            continue;
        const std::string key = processKey(it->path(), *stat);
        Identified identified;
        if (const auto cached = processCache_.find(*pid);
            cached != processCache_.end() && cached->second.key == key && !cached->second.unsure) {
            identified = cached->second;
        } else {
            identified = identify(*pid, key);
        }
        seen[*pid] = identified;
        const auto onTheBus = busActivated.find(*pid);
        processes[*pid] =
            Process{stat->parent, onTheBus != busActivated.end() ? std::optional(onTheBus->second)
                                                                 : entryOf(*pid, identified, owners)};
    }
    processCache_ = std::move(seen);

    std::map<std::int64_t, RunningApplication> running;
    for (const auto& [pid, process] : processes) {
        if (!process.entry || process.entry->id.empty())
            continue;
        const auto parent = processes.find(process.parent);
        if (parent != processes.end() && parent->second.entry &&
            parent->second.entry->id == process.entry->id)
            continue; // a helper process of the same application
        running[pid] = RunningApplication{pid, process.entry->id, process.entry->name};
    }
    return running;
}

std::vector<RunningApplication> LinuxWorkspace::runningApplications() const {
    std::vector<RunningApplication> result;
    // While the window manager's list and the processes' ends are followed, the kept list is as
    // current as a new walk of every process would be, at none of its cost.
    if (tracking_ && followsEvents_ && !firstLookPending_) {
        result.reserve(lastRunning_.size());
        for (const auto& [pid, app] : lastRunning_)
            result.push_back(app);
        return result;
    }
    for (auto& [pid, app] : scan())
        result.push_back(std::move(app));
    return result;
}

RunningApplicationsReach LinuxWorkspace::runningApplicationsReach() const {
    std::error_code error;
    if (!std::filesystem::is_directory(files_.procDirectory, error))
        return RunningApplicationsReach::none;
    if (files_.windowOwners)
        return RunningApplicationsReach::all;
    if (files_.procDirectory != "/proc")
        return RunningApplicationsReach::launchedOnly;
    if (!windows_)
        windows_ = std::make_unique<LinuxEwmhWindows>(shell_);
    return windows_->isAvailable() ? RunningApplicationsReach::all : RunningApplicationsReach::launchedOnly;
}

std::optional<RunningApplication> LinuxWorkspace::frontmostApplication() const {
    if (givenFrontProcess_ || !watchActiveWindow()) {
        const std::optional<std::int64_t> pid = frontProcess_();
        return pid ? application(*pid) : std::nullopt;
    }
    if (!front_) {
        const std::optional<std::int64_t> pid = activeWindowWatch_->watchedProcess();
        front_ = pid ? application(*pid) : std::nullopt;
        // Its process's end changes the answer even where the focus stays.
        if (!frontExit_)
            frontExit_ = std::make_unique<LinuxProcessExits>(mainQueue_, [this](std::int64_t) { forgetFront(); });
        frontExit_->clear();
        if (*front_ && files_.procDirectory == "/proc")
            frontExit_->watch((*front_)->processIdentifier);
    }
    return *front_;
}

void LinuxWorkspace::forgetFront() const {
    front_.reset();
}

bool LinuxWorkspace::watchActiveWindow() const {
    if (triedToWatch_)
        return activeWindowWatch_ != nullptr;
    triedToWatch_ = true;
    auto* self = const_cast<LinuxWorkspace*>(this);
    auto watch = std::make_unique<LinuxActiveWindow>(shell_);
    if (watch->watch([self](std::optional<std::int64_t> pid) { self->activeWindowChanged(pid); },
                     [self] { self->clientListChanged(); })) {
        watch->onActiveWindowKeptChanged([self] { self->tellsActivationsChanged_.notify(); });
        activeWindowWatch_ = std::move(watch);
    }
    return activeWindowWatch_ != nullptr;
}

void LinuxWorkspace::activeWindowChanged(std::optional<std::int64_t> pid) {
    front_.reset();
    if (activations_.isEmpty())
        return;
    std::optional<RunningApplication> app = pid ? application(*pid) : std::nullopt;
    if (app == std::exchange(lastActivated_, app) || !app)
        return; // another window of the same application, or one of none
    activations_.notify(*app);
}

void LinuxWorkspace::applicationFoldersChanged() {
    // The front process may now be tied to another application, or to one.
    front_.reset();
}

std::optional<LinuxWorkspace::Looked> LinuxWorkspace::lookAt(std::int64_t pid,
                                                             const WindowOwnersNow& owners) const {
    const std::filesystem::path folder = files_.procDirectory / std::to_string(pid);
    struct stat info {};
    const std::optional<ProcessStat> stat =
        ::stat(folder.c_str(), &info) == 0 && info.st_uid == ::getuid() ? readStat(folder) : std::nullopt;
    if (!stat) {
        processCache_.erase(pid); // gone, or not this user's
        return std::nullopt;
    }
    const std::string key = processKey(folder, *stat);
    auto cached = processCache_.find(pid);
    if (cached == processCache_.end() || cached->second.key != key || cached->second.unsure) {
        if (processCache_.size() >= maximumLookedAt)
            forgetEndedProcesses();
        cached = processCache_.insert_or_assign(pid, identify(pid, key)).first;
    }
    return Looked{entryOf(pid, cached->second, owners), stat->parent};
}

void LinuxWorkspace::forgetEndedProcesses() const {
    std::erase_if(processCache_, [&](const auto& entry) {
        const std::filesystem::path folder = files_.procDirectory / std::to_string(entry.first);
        const auto stat = readStat(folder);
        return !stat || processKey(folder, *stat) != entry.second.key;
    });
}

std::optional<RunningApplication> LinuxWorkspace::application(std::int64_t processIdentifier) const {
    // Only this process and its parents are looked at; the same rules as for the whole list: the
    // application is the topmost of the chain of processes that have its identifier.
    refreshDesktopIndex();
    const WindowOwnersNow owners = windowOwnersNow();
    std::int64_t pid = processIdentifier;
    for (int depth = 0; depth < 64 && pid > 0; ++depth) {
        const auto process = lookAt(pid, owners);
        if (!process || !process->entry)
            return std::nullopt;
        if (!process->entry->id.empty()) {
            const auto parent = process->parent > 0 ? lookAt(process->parent, owners) : std::nullopt;
            if (!parent || !parent->entry || parent->entry->id != process->entry->id)
                return RunningApplication{pid, process->entry->id, process->entry->name};
        }
        pid = process->parent;
    }
    return std::nullopt;
}

Subscription LinuxWorkspace::observe(ObserverList<RunningApplication>& list, ApplicationObserver observer) {
    if (!tracking_)
        startTracking();
    auto inner = std::make_shared<Subscription>(list.add(std::move(observer)));
    ++observerCount_;
    return Subscription([inner, ended = lifetime_.guard([this] {
                             if (--observerCount_ == 0)
                                 stopTracking();
                         })]() mutable {
        inner->reset();
        ended();
    });
}

bool LinuxWorkspace::canFollowEvents() const {
    // The window manager's list tells of windows coming and going (where no window manager keeps
    // one, the X server's top-level windows mapping and going away do), pidfds of ends; both are
    // of this machine's processes only.
    return files_.procDirectory == "/proc" && LinuxProcessExits::available() && watchActiveWindow();
}

void LinuxWorkspace::deferFirstLook(Deferral defer) {
    deferFirstLook_ = std::move(defer);
}

void LinuxWorkspace::startTracking() {
    tracking_ = true;
    if (firstLookPending_)
        return; // begins when the look handed over runs
    if (!deferFirstLook_) {
        beginTracking();
        return;
    }
    firstLookPending_ = true;
    deferFirstLook_(lifetime_.guard([this] {
        firstLookPending_ = false;
        // Observed no longer: the next observer starts again.
        if (tracking_)
            beginTracking();
    }));
}

void LinuxWorkspace::beginTracking() {
    lastRunning_ = scan();
    followsEvents_ = canFollowEvents();
    if (followsEvents_) {
        followExits();
        return;
    }
    if (!poll_) {
        poll_ = new QTimer();
        poll_->setInterval(static_cast<int>(files_.pollIntervalSeconds * 1000));
        QObject::connect(poll_, &QTimer::timeout, [this] { poll(); });
    }
    poll_->start();
}

void LinuxWorkspace::stopTracking() {
    tracking_ = false;
    followsEvents_ = false;
    if (poll_)
        poll_->stop();
    if (exits_)
        exits_->clear();
}

void LinuxWorkspace::followExits() {
    if (!exits_)
        exits_ = std::make_unique<LinuxProcessExits>(mainQueue_, [this](std::int64_t pid) { applicationEnded(pid); });
    for (const auto& [pid, app] : lastRunning_) {
        if (!exits_->watch(pid)) {
            // Gone already: look again once the loop is free.
            lifetime_.handle().post(mainQueue_, [this] {
                if (followsEvents_)
                    poll();
            });
            break;
        }
    }
}

void LinuxWorkspace::applicationEnded(std::int64_t pid) {
    // Told without reading every process again: a helper of the same application that outlives
    // it is found at the next change of windows.
    const auto found = lastRunning_.find(pid);
    if (!followsEvents_ || found == lastRunning_.end())
        return;
    const RunningApplication ended = found->second;
    lastRunning_.erase(found);
    processCache_.erase(pid);
    terminations_.notify(ended);
}

void LinuxWorkspace::clientListChanged() {
    // Before the first look there is nothing to compare with; the look finds what changed.
    if (!tracking_ || firstLookPending_)
        return;
    if (!followsEvents_ && canFollowEvents()) {
        // The windows tell from now on.
        if (poll_)
            poll_->stop();
        followsEvents_ = true;
    }
    if (followsEvents_)
        poll();
}

Subscription LinuxWorkspace::observeLaunches(ApplicationObserver launched) {
    return observe(launches_, std::move(launched));
}

Subscription LinuxWorkspace::observeTerminations(ApplicationObserver terminated) {
    return observe(terminations_, std::move(terminated));
}

void LinuxWorkspace::poll() {
    std::map<std::int64_t, RunningApplication> now = scan();
    const std::map<std::int64_t, RunningApplication> before = std::exchange(lastRunning_, now);
    for (const auto& [pid, app] : before) {
        const auto found = now.find(pid);
        if (found == now.end() || found->second.bundleIdentifier != app.bundleIdentifier)
            terminations_.notify(app);
    }
    for (const auto& [pid, app] : now) {
        const auto found = before.find(pid);
        if (found == before.end() || found->second.bundleIdentifier != app.bundleIdentifier)
            launches_.notify(app);
    }
    if (followsEvents_ && exits_) {
        for (const auto& [pid, app] : before) {
            if (!lastRunning_.contains(pid))
                exits_->unwatch(pid);
        }
        followExits();
    }
}

bool LinuxWorkspace::askFileManager(const char* method, const std::string& url) const {
    const QDBusConnection bus = sessionBus_ ? *sessionBus_ : QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QString::fromLatin1(method));
    call << QStringList{QString::fromLatin1(url)} << QString();
    // Long enough for a file manager that is started for the call.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

Done<std::error_code> LinuxWorkspace::revealInFileManager(const std::string& path) {
    if (askFileManager("ShowItems", fileUrl(path)))
        return done;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (openFolder_(fileUrl(folder)))
        return done;
    return Failed<std::error_code>{std::make_error_code(std::errc::operation_not_supported),
                                   "no file manager showed " + path};
}

Done<std::error_code> LinuxWorkspace::openFolder(const std::string& path) {
    const std::string url = fileUrl(path);
    if (askFileManager("ShowFolders", url) || openFolder_(url))
        return done;
    return Failed<std::error_code>{std::make_error_code(std::errc::operation_not_supported),
                                   "no file manager opened " + path};
}

Subscription LinuxWorkspace::observeActivations(ApplicationObserver activated) {
    if (activations_.isEmpty() && watchActiveWindow())
        lastActivated_ = frontmostApplication();
    return activations_.add(std::move(activated));
}

Subscription LinuxWorkspace::observeTellsActivations(std::function<void()> changed) {
    // Only a watched X11 display can come to tell.
    if (!watchActiveWindow())
        return {};
    return tellsActivationsChanged_.add(std::move(changed));
}

bool LinuxWorkspace::tellsActivations() const {
    return activeWindowWatch_ && activeWindowWatch_->activeWindowKept();
}

bool LinuxWorkspace::tellsEveryFrontChange() const {
    // The front is only ever read from the display's active window, whose every change is heard
    // while it is watched, whether the window manager publishes that it keeps it or not (and
    // without one it stays none). Without a display there is no front to change.
    if (givenFrontProcess_)
        return tellsActivations();
    return watchActiveWindow() || !LinuxX11Connection::current();
}

} // namespace corvella::host
