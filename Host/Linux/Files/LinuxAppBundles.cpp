/*
 * Finds application bundles on disk by the identifier in their property lists, and running
 * applications by walking the process folders under procRoot_. applicationPaths lists the roots
 * and passes each candidate through readPropertyList, while runningBundles tries a series of tests
 * on each process and takes the first that names an application. A file or process that cannot be
 * read is passed over, as processes end and files go while the walk is under way. The members are
 * set once, and each call looks at the disk anew.
 */
#include "Host/Linux/Files/LinuxAppBundles.h"

#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/PackagedApps.h"
#include "CorvellaCore/Cleanup/PropertyListReader.h"
#include "Host/Log.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::host {
namespace {

// The folder is closed again before the caller goes through the names, so walking into subfolders
// keeps no descriptors open. An unreadable folder counts as empty, and the names come in no set
// order.
std::vector<std::string> names(const std::string& folder) {
    std::vector<std::string> result;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return result;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            result.push_back(name);
    }
    closedir(dir);
    return result;
}

// stat follows links, so a link to a folder passes too; callers that must not follow one ask
// isLink as well.
bool isFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The start of a small file of a process (its control groups, its environment); empty when it
// cannot be read.
std::string readStart(const std::string& path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return {};
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < limit) {
        // The last read is cut to what is left, so the result never exceeds `limit`. An error
        // midway keeps the bytes already read.
        const auto count = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return bytes;
}

// The value of `name` in a process's environment (NUL-separated "NAME=value" entries).
std::optional<std::string> environmentValue(const std::string& environment, std::string_view name) {
    std::string_view rest = environment;
    while (!rest.empty()) {
        const auto end = rest.find('\0');
        const auto entry = rest.substr(0, end);
        // The "=" must stand right after the name: for "APPIMAGE", 8 letters long, "APPIMAGE=/a/b"
        // matches and gives "/a/b", while "APPIMAGE_X=1" has "_" at index 8 and is passed over.
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=')
            return std::string(entry.substr(name.size() + 1));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return std::nullopt;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

// `log` is kept by reference and must outlive this object.
LinuxAppBundles::LinuxAppBundles(Log& log, std::vector<std::string> roots, std::string procRoot)
    : log_(log), roots_(std::move(roots)), procRoot_(std::move(procRoot)) {}

std::optional<PropertyValue::Dictionary> LinuxAppBundles::readPropertyList(const std::string& path) const {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // Checked on the opened descriptor; O_NONBLOCK above lets even a FIFO open at once, to be
    // turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > PropertyListReader::maximumBytes) {
        close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    while (true) {
        const auto count = read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        // The size was checked before reading, but the file may grow meanwhile; this keeps the
        // bytes held to at most one buffer past the maximum.
        if (bytes.size() > PropertyListReader::maximumBytes)
            break;
    }
    close(fd);
    auto reading = PropertyListReader::read(bytes);
    // Only a list the reader refuses is logged. A file that is missing, too large or not a regular
    // file gives none silently, as does a list whose top value is no dictionary.
    if (!reading.value) {
        log_.error(LogCategory::appRemoval, "property list " + path + " not read: " + reading.refusal);
        return std::nullopt;
    }
    if (const auto* dictionary = reading.value->dictionary())
        return *dictionary;
    return std::nullopt;
}

std::vector<std::string> LinuxAppBundles::applicationPaths(const std::string& bundleID) const {
    const auto wanted = CleanupText::lowerCased(bundleID);
    std::vector<std::string> result;
    const auto consider = [&](const std::string& bundle) {
        // A link is skipped so that a bundle is not counted a second time under another name.
        if (isLink(bundle))
            return;
        const auto info = readPropertyList(bundle + "/Contents/Info.plist");
        if (!info)
            return;
        const auto found = info->find("CFBundleIdentifier");
        // Both sides are in lower case, so identifiers that differ only in case are the same
        // application.
        if (found != info->end() && found->second.text() && CleanupText::lowerCased(*found->second.text()) == wanted)
            result.push_back(bundle);
    };
    // Looks at "<root>/X.app" and "<root>/Folder/X.app" and no deeper; a folder that is itself a
    // bundle is not searched for others.
    for (const auto& root : roots_) {
        for (const auto& name : names(root)) {
            if (name.starts_with("."))
                continue;
            const auto path = root + "/" + name;
            if (name.ends_with(".app")) {
                consider(path);
            } else if (isFolder(path) && !isLink(path)) {
                for (const auto& child : names(path)) {
                    if (child.ends_with(".app"))
                        consider(path + "/" + child);
                }
            }
        }
    }
    return result;
}

std::optional<Date> LinuxAppBundles::lastUsedDate(const std::string&) const { return std::nullopt; }

std::optional<std::string> LinuxAppBundles::bundleOfProgram(const std::string& programPath) {
    constexpr std::string_view marker = ".app/Contents/MacOS/";
    const auto at = programPath.find(marker);
    // In "/opt/X.app/Contents/MacOS/x" the marker starts at 6 and the result is "/opt/X.app". A
    // path that ends with the marker names no program and gives none. The first marker counts, so
    // a bundle inside another gives the outer one.
    if (at == std::string::npos || at + marker.size() >= programPath.size())
        return std::nullopt;
    return programPath.substr(0, at) + ".app";
}

// Adds at most one entry for a process, but an application with several processes appears once for
// each.
std::vector<AppBundles::RunningBundle> LinuxAppBundles::runningBundles() const {
    std::vector<RunningBundle> result;
    const auto self = std::to_string(getpid());
    for (const auto& name : names(procRoot_)) {
        // Process folders have names of digits alone, which also makes the number conversion below
        // valid; the program's own process is left out.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name == self)
            continue;
        const auto pid = static_cast<std::int32_t>(std::stol(name));
        const auto process = procRoot_ + "/" + name;
        // A Flatpak app's sandbox: its systemd scope, else the instance file flatpak puts at the
        // root of every sandbox.
        auto flatpakID = PackagedApps::flatpakIDOfControlGroups(readStart(process + "/cgroup", 16 * 1024));
        if (!flatpakID) {
            const auto info = readStart(process + "/root/.flatpak-info", 16 * 1024);
            const auto instance = KeyFile::parse(info, KeyFile::Syntax::desktopEntry);
            // The name comes from a file inside the process's own root, so it is used only when it
            // has the form of a Flatpak identifier.
            if (auto id = instance ? instance->value("Application", "name") : std::nullopt;
                id && PackagedApps::isFlatpakID(*id))
                flatpakID = std::move(id);
        }
        // Settled before the program path is looked at, because that path belongs to the sandbox's
        // own file tree; the bundle path is left empty.
        if (flatpakID) {
            result.push_back({pid, {}, *flatpakID});
            continue;
        }
        char target[4096];
        // readlink adds no closing zero, so the returned length marks the end. It fails for a
        // process that has ended or may not be inspected, which is then passed over.
        const auto length = readlink((process + "/exe").c_str(), target, sizeof target - 1);
        if (length <= 0)
            continue;
        auto program = std::string(target, static_cast<std::size_t>(length));
        // Linux adds this mark of 10 characters when the running file was removed or replaced, as
        // an update does; without the cut, the path would name no file.
        if (program.ends_with(" (deleted)"))
            program.resize(program.size() - 10);
        if (const auto bundle = bundleOfProgram(program)) {
            result.push_back({pid, *bundle});
            continue;
        }
        // An AppImage: its runtime runs as the file itself, and whatever it starts is told the
        // file in APPIMAGE.
        if (PackagedApps::isAppImageHeader(readStart(process + "/exe", 16))) {
            result.push_back({pid, program});
            continue;
        }
        // Only an absolute path is taken, since a relative one would depend on a working folder
        // not known here.
        if (auto appImage = environmentValue(readStart(process + "/environ", 256 * 1024), "APPIMAGE");
            appImage && appImage->starts_with("/"))
            result.push_back({pid, *appImage});
    }
    return result;
}

Done<std::error_code> LinuxAppBundles::terminate(std::int32_t pid) {
    // Zero and negative numbers must not reach kill: 0 would signal the program's own process
    // group and -1 every process it may signal. They are answered as no such process.
    const int error = pid <= 0 ? ESRCH : ::kill(pid, SIGTERM) == 0 ? 0 : errno;
    if (error != 0)
        return fileFailure(error, "asking process " + std::to_string(pid) + " to quit");
    return done;
}

} // namespace corvella::host
