#include "Host/Linux/Files/SafeWalk.h"

#include "Host/Linux/Files/LinuxPaths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/openat2.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corvella::host::SafeWalk {

namespace {

// A folder opened to be read, and one only passed through.
constexpr int readFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int passFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

OwnedDescriptor failed(int error) {
    errno = error;
    return OwnedDescriptor();
}

bool kernelHasOpenat2() {
    static const bool has = [] {
        struct open_how how {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        const long fd = ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
        if (fd < 0)
            return false; // ENOSYS, or a sandbox that refuses calls it does not know
        ::close(static_cast<int>(fd));
        return true;
    }();
    return has;
}

std::atomic<bool> openat2TurnedOff{false};

bool mountIdsKnown() {
    static const bool known = [] {
        struct statx status {};
        return ::statx(AT_FDCWD, "/", 0, STATX_MNT_ID, &status) == 0 && (status.stx_mask & STATX_MNT_ID);
    }();
    return known;
}

bool isBeneath(const std::vector<std::string>& steps, const std::vector<std::string>& base) {
    return base.size() <= steps.size() && std::equal(base.begin(), base.end(), steps.begin());
}

std::vector<std::string> after(const std::vector<std::string>& steps, std::size_t count) {
    return std::vector<std::string>(steps.begin() + static_cast<std::ptrdiff_t>(count), steps.end());
}

// Opens `steps` below the folder `anchor` with `flags`, through no symbolic link (the last step
// included) and, unless `crossMounts`, into no other file system than the anchor's.
OwnedDescriptor openBeneath(int anchor, const std::vector<std::string>& steps, bool crossMounts, int flags) {
    if (steps.empty())
        return OwnedDescriptor(::openat(anchor, ".", flags & ~O_NOFOLLOW));
    if (usesOpenat2()) {
        std::string relative;
        for (const std::string& step : steps) {
            if (!relative.empty())
                relative += '/';
            relative += step;
        }
        struct open_how how {};
        // Without O_NOFOLLOW a link as the last step is refused with ELOOP like any other.
        how.flags = static_cast<std::uint64_t>(flags & ~O_NOFOLLOW);
        how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | (crossMounts ? 0 : RESOLVE_NO_XDEV);
        // EAGAIN: a rename or a mount elsewhere raced the lookup; it is safe to ask again.
        for (int attempt = 0; attempt < 64; ++attempt) {
            const long fd = ::syscall(SYS_openat2, anchor, relative.c_str(), &how, sizeof how);
            if (fd >= 0)
                return OwnedDescriptor(static_cast<int>(fd));
            if (errno != EAGAIN && errno != EINTR)
                break;
        }
        return OwnedDescriptor();
    }
    // One step at a time; O_NOFOLLOW guards each step, since each is the last of its call.
    const std::uint64_t anchorMount = crossMounts ? 0 : mountOf(anchor);
    OwnedDescriptor current;
    int at = anchor;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const char* step = steps[i].c_str();
        const int fd = ::openat(at, step, i + 1 == steps.size() ? flags | O_NOFOLLOW | O_CLOEXEC : passFlags);
        if (fd < 0) {
            int error = errno;
            struct stat status {};
            // A link met with O_DIRECTORY answers "not a directory".
            if (error == ENOTDIR && ::fstatat(at, step, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(status.st_mode))
                error = ELOOP;
            return failed(error);
        }
        current = OwnedDescriptor(fd);
        at = fd;
        if (!crossMounts && mountOf(fd) != anchorMount)
            return failed(EXDEV);
    }
    return current;
}

struct Mount {
    std::uint64_t id = 0;
    std::vector<std::string> steps;
};

// A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash as "\ooo".
std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto octal = [&](std::size_t at) { return text[at] >= '0' && text[at] <= '7'; };
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] <= '3' && octal(i + 1) && octal(i + 2) &&
            octal(i + 3)) {
            out +=
                static_cast<char>((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The mount whose mount point is the longest leading part of `steps`; of several at the same
// point, the last mounted (the one seen there). None when the table cannot be read.
std::optional<Mount> mountHolding(const std::vector<std::string>& steps) {
    FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (!table)
        return std::nullopt;
    std::optional<Mount> best;
    char* line = nullptr;
    std::size_t capacity = 0;
    while (::getline(&line, &capacity, table) > 0) {
        // "<id> <parent> <major:minor> <root> <mount point> ..."
        std::string_view rest(line);
        std::string_view fields[5];
        bool complete = true;
        for (std::string_view& field : fields) {
            const std::size_t space = rest.find(' ');
            if (space == std::string_view::npos) {
                complete = false;
                break;
            }
            field = rest.substr(0, space);
            rest.remove_prefix(space + 1);
        }
        if (!complete)
            continue;
        const auto point = stepsOf(unescaped(fields[4]));
        if (!point || !isBeneath(steps, *point) || (best && point->size() < best->steps.size()))
            continue;
        best = Mount{std::strtoull(std::string(fields[0]).c_str(), nullptr, 10), *point};
    }
    std::free(line);
    std::fclose(table);
    return best;
}

// The top folder of `mount`, reached from the folder `base` by `steps` through no link (mounts on
// the way are passed), and checked to be that mount.
OwnedDescriptor openMountTop(int base, const Mount& mount, const std::vector<std::string>& steps) {
    OwnedDescriptor top = openBeneath(base, steps, true, passFlags);
    if (top.valid() && mountIdsKnown() && mountOf(top.get()) != mount.id)
        return failed(EXDEV);
    return top;
}

// The anchor of a location: the home folder for a path beneath it, else the top of the mount that
// holds the path; `rest` the steps below it.
OwnedDescriptor locationAnchor(const std::vector<std::string>& steps, std::vector<std::string>& rest,
                               std::optional<std::vector<std::string>>* homeSteps = nullptr,
                               std::filesystem::path* homePath = nullptr) {
    const std::filesystem::path home = LinuxPaths().homeDirectory();
    const auto homeOf = stepsOf(home);
    if (homeSteps)
        *homeSteps = homeOf;
    if (homePath)
        *homePath = home;
    if (homeOf && isBeneath(steps, *homeOf)) {
        rest = after(steps, homeOf->size());
        // The home folder itself is trusted as the user's, wherever links put it.
        return OwnedDescriptor(::open(home.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    OwnedDescriptor root(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    const std::optional<Mount> mount = mountHolding(steps);
    if (!root.valid() || !mount || mount->steps.empty()) {
        rest = steps;
        return root;
    }
    rest = after(steps, mount->steps.size());
    return openMountTop(root.get(), *mount, mount->steps);
}

// Opens `path` with `flags` from the anchor that `reach` gives it.
OwnedDescriptor openPath(const std::filesystem::path& path, Reach reach, int flags) {
    const auto steps = stepsOf(path);
    if (!steps)
        return failed(EINVAL);
    std::vector<std::string> rest;
    std::optional<std::vector<std::string>> home;
    std::filesystem::path homePath;
    OwnedDescriptor anchor = locationAnchor(*steps, rest, &home, &homePath);
    if (!anchor.valid())
        return anchor;
    OwnedDescriptor opened = openBeneath(anchor.get(), rest, false, flags);
    if (opened.valid() || errno != EXDEV || reach == Reach::location || !home || !isBeneath(*steps, *home))
        return opened;
    // A file system mounted between the home folder and the item: the way starts at its top. The
    // mount table names mount points by their real path, so the home folder's real one is used.
    char* real = ::realpath(homePath.c_str(), nullptr);
    if (!real)
        return failed(EXDEV);
    const auto realHome = stepsOf(real);
    std::free(real);
    if (!realHome)
        return failed(EXDEV);
    std::vector<std::string> lookup = *realHome;
    lookup.insert(lookup.end(), rest.begin(), rest.end());
    const std::optional<Mount> mount = mountHolding(lookup);
    if (!mount || mount->steps.size() <= realHome->size())
        return failed(EXDEV);
    OwnedDescriptor top = openMountTop(anchor.get(), *mount, after(mount->steps, realHome->size()));
    if (!top.valid())
        return top;
    return openBeneath(top.get(), after(lookup, mount->steps.size()), false, flags);
}

// Opens the child folder `name` of `parent` with `flags`, making it when it is missing.
OwnedDescriptor openOrMake(int parent, const std::string& name, int flags, bool* made) {
    if (made)
        *made = false;
    OwnedDescriptor fd = openBeneath(parent, {name}, false, flags);
    if (fd.valid() || errno != ENOENT)
        return fd;
    const bool created = ::mkdirat(parent, name.c_str(), 0700) == 0;
    if (!created && errno != EEXIST)
        return OwnedDescriptor();
    fd = openBeneath(parent, {name}, false, created ? readFlags : flags);
    if (!fd.valid() || !created)
        return fd;
    // The umask may have taken rights away; give them back through the descriptor, once it is
    // sure to be the folder just made and the user's own.
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return OwnedDescriptor();
    if (!S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return failed(EPERM);
    if ((status.st_mode & 07777) != 0700 && ::fchmod(fd.get(), 0700) != 0)
        return OwnedDescriptor();
    if (made)
        *made = true;
    return fd;
}

} // namespace

std::optional<std::vector<std::string>> stepsOf(const std::filesystem::path& path) {
    if (!path.is_absolute())
        return std::nullopt;
    std::vector<std::string> steps;
    for (const std::filesystem::path& part : path) {
        const std::string& text = part.native();
        if (text.empty() || text == "/" || text == ".")
            continue;
        if (text == "..") {
            if (!steps.empty())
                steps.pop_back();
            continue;
        }
        steps.push_back(text);
    }
    return steps;
}

std::filesystem::path pathOf(const std::vector<std::string>& steps) {
    std::string path;
    for (const std::string& step : steps)
        path += "/" + step;
    return path.empty() ? std::filesystem::path("/") : std::filesystem::path(path);
}

OwnedDescriptor anchorOf(const std::filesystem::path& path, std::vector<std::string>& rest) {
    const auto steps = stepsOf(path);
    if (!steps)
        return failed(EINVAL);
    return locationAnchor(*steps, rest);
}

OwnedDescriptor openFolder(const std::filesystem::path& path, Reach reach) {
    return openPath(path, reach, readFlags);
}

OwnedDescriptor makeFolder(const std::filesystem::path& path) {
    const auto steps = stepsOf(path);
    if (!steps)
        return failed(EINVAL);
    std::vector<std::string> rest;
    OwnedDescriptor anchor = locationAnchor(*steps, rest);
    if (!anchor.valid())
        return anchor;
    OwnedDescriptor whole = openBeneath(anchor.get(), rest, false, readFlags);
    if (whole.valid() || errno != ENOENT)
        return whole;
    OwnedDescriptor current(::openat(anchor.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!current.valid())
        return current;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        OwnedDescriptor next =
            openOrMake(current.get(), rest[i], i + 1 == rest.size() ? readFlags : passFlags, nullptr);
        if (!next.valid())
            return next;
        current = std::move(next);
    }
    return current;
}

OwnedDescriptor openChild(int parent, const std::string& name) {
    return openBeneath(parent, {name}, false, readFlags);
}

OwnedDescriptor makeChild(int parent, const std::string& name, bool* made) {
    return openOrMake(parent, name, readFlags, made);
}

std::uint64_t mountOf(int fd) {
    struct statx status {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &status) == 0 && (status.stx_mask & STATX_MNT_ID))
        return status.stx_mnt_id;
    struct stat plain {};
    if (::fstat(fd, &plain) != 0)
        return 0;
    // Device numbers, kept apart from mount ids by the top bit.
    return (std::uint64_t{1} << 63) | static_cast<std::uint64_t>(plain.st_dev);
}

Top topOf(int folder) {
    Top top;
    top.folder = OwnedDescriptor(::openat(folder, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!top.folder.valid())
        return top;
    for (;;) {
        OwnedDescriptor parent(::openat(top.folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!parent.valid() || mountOf(parent.get()) != mountOf(top.folder.get()))
            break;
        struct stat here {};
        struct stat above {};
        if (::fstat(top.folder.get(), &here) != 0 || ::fstat(parent.get(), &above) != 0 ||
            (here.st_dev == above.st_dev && here.st_ino == above.st_ino))
            break; // the root of everything
        top.folder = std::move(parent);
        ++top.steps;
    }
    return top;
}

bool usesOpenat2() {
    return !openat2TurnedOff && kernelHasOpenat2();
}

void setUsesOpenat2(bool uses) {
    openat2TurnedOff = !uses;
}

} // namespace corvella::host::SafeWalk
