#include "Host/PrivateFiles.h"

#include "Host/OwnedDescriptor.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace corvella::host::PrivateFiles {

namespace {

constexpr mode_t othersRights = S_IRWXG | S_IRWXO;
// Deeper than anything the program makes; a tree deeper still is not walked to its end.
constexpr int maximumDepth = 64;

// What `name` in `folder` names, itself and not a link's target, opened without being read: a
// device or a pipe opened this way is not woken.
int openItself(int folder, const char* name) {
    return ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

// Takes the group's and others' rights from what `descriptor` (opened by `openItself`) names, which
// must be of `type` and this user's. The system's error number when it could not, else 0: ELOOP
// for a link in its place, ENOTDIR or EISDIR for another kind, EPERM for someone else's.
int tightened(int descriptor, mode_t type) {
    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        return errno;
    if ((info.st_mode & S_IFMT) != type)
        return S_ISLNK(info.st_mode) ? ELOOP : type == S_IFDIR ? ENOTDIR : EISDIR;
    if (info.st_uid != ::geteuid())
        return EPERM;
    if ((info.st_mode & othersRights) == 0)
        return 0;
    // A descriptor opened only to name a thing cannot change it; its entry in /proc names exactly the
    // thing opened (checked above not to be a link), whatever its path names by now.
    const std::string opened = "/proc/self/fd/" + std::to_string(descriptor);
    return ::chmod(opened.c_str(), info.st_mode & ~othersRights & 07777) == 0 ? 0 : errno;
}

int tightened(const std::filesystem::path& path, mode_t type) {
    const OwnedDescriptor opened(openItself(AT_FDCWD, path.c_str()));
    return opened.valid() ? tightened(opened.get(), type) : errno;
}

Failed<std::error_code> tighteningFailed(int error, const std::filesystem::path& item) {
    return fileFailure(error, "tightening " + item.string());
}

// Tightens the folder opened at `folder` (by `openItself`), found at `path`, and everything inside
// it. Goes on past what cannot be tightened; the first item that could not be is the failure.
Done<std::error_code> tightenFolderAndBelow(int folder, const std::filesystem::path& path, int depth) {
    if (const int error = tightened(folder, S_IFDIR); error != 0)
        return tighteningFailed(error, path); // not the user's: what it holds is not theirs to change either
    if (depth >= maximumDepth)
        return Failed<std::error_code>{std::make_error_code(std::errc::filename_too_long),
                                       "tightening " + path.string() + ": too deep, not walked further"};
    OwnedDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!readable.valid())
        return tighteningFailed(errno, path);
    DIR* listing = ::fdopendir(readable.get());
    if (listing == nullptr)
        return tighteningFailed(errno, path);
    readable.release(); // closed with the listing
    const int listed = ::dirfd(listing);
    Done<std::error_code> result = done;
    const auto keepFirst = [&result](Done<std::error_code> outcome) {
        if (result && !outcome)
            result = std::move(outcome);
    };
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(listing);
        if (entry == nullptr) {
            if (errno != 0)
                keepFirst(tighteningFailed(errno, path));
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::filesystem::path itemPath = path / entry->d_name;
        const OwnedDescriptor item(openItself(listed, entry->d_name));
        struct stat info {};
        if (!item.valid() || ::fstat(item.get(), &info) != 0) {
            keepFirst(tighteningFailed(errno, itemPath));
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            keepFirst(tightenFolderAndBelow(item.get(), itemPath, depth + 1));
        } else if (S_ISREG(info.st_mode)) {
            if (const int error = tightened(item.get(), S_IFREG); error != 0)
                keepFirst(tighteningFailed(error, itemPath));
        }
        // Links, pipes, sockets and devices are left as they are.
    }
    ::closedir(listing);
    return result;
}

} // namespace

Done<std::error_code> makeFolder(const std::filesystem::path& folder) {
    const auto failed = [&](int error) {
        return fileFailure(error, "making the private folder " + folder.string());
    };
    if (folder.empty())
        return failed(ENOENT);
    const std::filesystem::path parent = folder.parent_path();
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        // The folders above are made the same way, as the XDG base-directory rules ask for the
        // base folders; those that exist are left as they are.
        if (!parent.empty() && parent != folder && ::stat(parent.c_str(), &info) != 0) {
            if (auto above = makeFolder(parent); !above)
                return above;
        }
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            return failed(errno);
    }
    if (const int error = tightened(folder, S_IFDIR); error != 0)
        return failed(error);
    return done;
}

Done<std::error_code> makeFile(const std::filesystem::path& file, bool create) {
    if (create) {
        // O_EXCL: a link in the file's place, even one to nothing, counts as there.
        const OwnedDescriptor made(
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
        if (made.valid())
            return done;
        if (const int error = errno; error != EEXIST)
            return fileFailure(error, "making the private file " + file.string());
    }
    struct stat info {};
    if (!create && ::lstat(file.c_str(), &info) != 0 && errno == ENOENT)
        return done; // nothing to tighten
    if (const int error = tightened(file, S_IFREG); error != 0)
        return fileFailure(error, "tightening the private file " + file.string());
    return done;
}

Done<std::error_code> writeNewFile(const std::filesystem::path& file, std::string_view contents) {
    const auto failed = [&](int error) {
        return fileFailure(error, "writing the private file " + file.string());
    };
    OwnedDescriptor made(
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!made.valid())
        return failed(errno);
    int error = 0;
    for (std::size_t written = 0; written < contents.size();) {
        const ssize_t wrote = ::write(made.get(), contents.data() + written, contents.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : EIO;
            break;
        }
        written += static_cast<std::size_t>(wrote);
    }
    if (::close(made.release()) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(file.c_str());
        return failed(error);
    }
    return done;
}

Done<std::error_code> tightenAll(const std::filesystem::path& place) {
    const OwnedDescriptor opened(openItself(AT_FDCWD, place.c_str()));
    struct stat info {};
    if (!opened.valid() || ::fstat(opened.get(), &info) != 0)
        return tighteningFailed(errno, place);
    if (S_ISDIR(info.st_mode))
        return tightenFolderAndBelow(opened.get(), place, 0);
    if (const int error = tightened(opened.get(), S_IFREG); error != 0)
        return tighteningFailed(error, place);
    return done;
}

} // namespace corvella::host::PrivateFiles
