/*
 * Looks up, measures, walks, trashes and deletes files on Linux. Work on a folder's contents goes
 * through an open descriptor, with children looked up relative to it and links not followed, so a
 * folder renamed meanwhile does not redirect it. Measuring and walking hand each child folder's
 * descriptor to the next level, which closes it, and pass over children they cannot read. Listing,
 * trashing and removing report failure by throwing a system_error. Trashing claims a record in
 * "info" before it renames the item into "files".
 */
#include "Host/Linux/LinuxFileTree.h"

#include "Host/Linux/LinuxPaths.h"
#include "Host/Linux/OwnedDescriptor.h"

#include <QByteArray>
#include <QDateTime>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace corvella::host {

namespace {

[[noreturn]] void fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

// O_NOFOLLOW makes the opening fail when the last part of the path is a link, so a recursion
// cannot leave its tree through one.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int openFolder(const std::filesystem::path& folder) {
    return ::open(folder.c_str(), folderFlags);
}

// Calls `each(name, type)` for every child of the open folder; takes the descriptor over.
template <typename Each> bool forEachChild(int fd, Each&& each) {
    // On success the stream owns `fd` and closedir closes it; after a failure it is still ours to
    // close.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips "." and "..", without which a recursion would go round for ever. A name such as
        // "..a" passes, as its third character is not the end.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        each(name, entry->d_type);
    }
    ::closedir(dir);
    return true;
}

std::int64_t allocated(const struct stat& status) {
    // st_blocks counts units of 512 bytes whatever the block size of the file system. This is
    // space on disk and not length: a sparse file with 8 blocks counts 4096 bytes.
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

// Adds up the regular files below the open folder and takes the descriptor over. The blocks of the
// folders themselves are not counted, and a file with two hard links below counts twice.
std::int64_t sizeBelow(int folder) {
    std::int64_t total = 0;
    forEachChild(folder, [&](const char* name, unsigned char type) {
        // Some file systems do not fill in the type of an entry, so a lookup decides it.
        if (type == DT_UNKNOWN) {
            struct stat status {};
            if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            if (S_ISREG(status.st_mode)) {
                total += allocated(status);
                return;
            }
            if (!S_ISDIR(status.st_mode))
                return;
            // Lets the branch for folders below go down into it.
            type = DT_DIR;
        }
        if (type == DT_REG) {
            struct stat status {};
            if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
                total += allocated(status);
        } else if (type == DT_DIR) {
            const int child = ::openat(folder, name, folderFlags);
            if (child >= 0)
                total += sizeBelow(child);
        }
    });
    return total;
}

// Removes the child of `folder` and everything below it on the device `device`. Records the
// first failure in `error` and goes on with the rest.
void removeBelow(int folder, const char* name, dev_t device, int& error) {
    struct stat status {};
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        // ENOENT means that the child is already gone, which is the result wanted, so it is no
        // failure.
        if (errno != ENOENT && !error)
            error = errno;
        return;
    }
    if (S_ISDIR(status.st_mode)) {
        // A folder on another device is a mount point: it is not entered and its contents stay.
        if (status.st_dev != device) {
            if (!error)
                error = EXDEV;
            return;
        }
        const int child = ::openat(folder, name, folderFlags);
        if (child < 0) {
            if (errno != ENOENT && !error)
                error = errno;
            return;
        }
        struct stat opened {};
        // The folder may have been swapped between the look and the opening.
        if (::fstat(child, &opened) != 0 || opened.st_dev != device || opened.st_ino != status.st_ino) {
            ::close(child);
            if (!error)
                error = EXDEV;
            return;
        }
        // The names are gathered before anything is removed, because changing a folder while it is
        // being read can make the reading miss entries.
        std::vector<std::string> children;
        // forEachChild closes the descriptor it gets, and `child` is still needed for the
        // removals, so it gets a duplicate.
        const int listing = ::dup(child);
        const bool listed = listing >= 0 && forEachChild(listing, [&](const char* childName, unsigned char) {
                                children.emplace_back(childName);
                            });
        if (!listed && !error)
            error = EIO;
        for (const std::string& childName : children)
            removeBelow(child, childName.c_str(), device, error);
        ::close(child);
        // When something below had to stay, this fails with ENOTEMPTY, but `error` already holds
        // the first cause and keeps it.
        if (::unlinkat(folder, name, AT_REMOVEDIR) != 0 && errno != ENOENT && !error)
            error = errno;
        return;
    }
    if (::unlinkat(folder, name, 0) != 0 && errno != ENOENT && !error)
        error = errno;
}

FileTree::Kind kindOf(mode_t mode) {
    if (S_ISREG(mode))
        return FileTree::Kind::regular;
    if (S_ISDIR(mode))
        return FileTree::Kind::directory;
    if (S_ISLNK(mode))
        return FileTree::Kind::symbolicLink;
    return FileTree::Kind::other;
}

double seconds(const struct timespec& time) {
    // A double keeps present-day times to about a quarter of a microsecond, so times a few
    // nanoseconds apart can come out equal.
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

FileTree::Status statusOf(const struct stat& status) {
    FileTree::Status result;
    result.kind = kindOf(status.st_mode);
    result.inode = status.st_ino;
    result.allocatedBytes = result.kind == FileTree::Kind::regular ? allocated(status) : 0;
    result.modified = seconds(status.st_mtim);
    // st_ctim is the last change of the inode, such as a new mode or name, and not the creation.
    result.changed = seconds(status.st_ctim);
    return result;
}

// The state of one walk, shared by all levels of its recursion. The options and the visitor are
// held by reference and must outlive it.
struct Walker {
    const FileTree::WalkOptions& options;
    const std::function<FileTree::WalkStep(const FileTree::WalkItem&)>& visit;
    std::string path; // the folder being walked, then each child in turn
    bool stopped = false;

    // Walks the open folder (whose path is `path`); takes the descriptor over.
    void below(int fd) {
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        // Borrowed from the stream: closedir closes it, so it must not be closed separately.
        const int folder = ::dirfd(dir);
        const std::size_t base = path.size();
        while (!stopped) {
            const dirent* entry = ::readdir(dir);
            if (!entry)
                break;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            const unsigned char type = entry->d_type;
            // Cuts off the previous child. With "/a" the base is 2: "/a/b" goes back to "/a"
            // before "/c" is added.
            path.resize(base);
            path += '/';
            path += name;
            FileTree::Status status;
            // For entries that need no lookup, the visitor gets a status in which just the kind is
            // filled in; folders are among them unless readFolders is set.
            if (type == DT_UNKNOWN || type == DT_REG || (type == DT_DIR && options.readFolders)) {
                struct stat raw {};
                // A child that vanished since it was listed is passed over without a visit.
                if (::fstatat(folder, name, &raw, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                status = statusOf(raw);
            } else {
                status.kind = type == DT_DIR   ? FileTree::Kind::directory
                              : type == DT_LNK ? FileTree::Kind::symbolicLink
                                               : FileTree::Kind::other;
            }
            const std::string childName(name);
            const FileTree::WalkStep step = visit(FileTree::WalkItem{path, childName, status});
            if (step == FileTree::WalkStep::stop) {
                // The levels above test this when the recursion returns to them, so the whole walk
                // ends.
                stopped = true;
                break;
            }
            if (step == FileTree::WalkStep::next && status.kind == FileTree::Kind::directory) {
                // `name` points into the entry of this stream and stays valid until its next
                // readdir; the deeper level reads a stream of its own. A folder replaced by a link
                // since the visit does not open and is not entered.
                const int child = ::openat(folder, name, folderFlags);
                if (child >= 0)
                    below(child);
            }
        }
        path.resize(base);
        ::closedir(dir);
    }
};

void makeFolder(const std::filesystem::path& folder) {
    // A failure is not reported here; it shows when the caller opens the folder.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    ::chmod(folder.c_str(), 0700);
}

std::string trashInfo(const std::filesystem::path& original) {
    // Keeps the slashes and encodes the rest as needed: "/home/a b" becomes "/home/a%20b". A line
    // break in a name becomes "%0A" and cannot split the record.
    const QByteArray encoded = QByteArray(original.c_str()).toPercentEncoding("/");
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return "[Trash Info]\nPath=" + encoded.toStdString() + "\nDeletionDate=" + date.toStdString() + "\n";
}

// One write may take less than it was given: if 60 of 100 bytes go out, the next starts at 60 with
// the other 40. An interrupted write is tried again.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::filesystem::path LinuxFileTree::trashDirectory() {
    return LinuxPaths().applicationSupportDirectory() / "Trash";
}

bool LinuxFileTree::exists(const std::filesystem::path& path) const {
    struct stat status {};
    // lstat looks at the link itself, so a link whose target is missing still exists.
    return ::lstat(path.c_str(), &status) == 0;
}

bool LinuxFileTree::isSymbolicLink(const std::filesystem::path& path) const {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<std::filesystem::path> LinuxFileTree::resolved(const std::filesystem::path& path) const {
    // With a null buffer realpath allocates the result, hence the free below. It fails when a part
    // of the path is missing, which gives an empty answer.
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::filesystem::path result(real);
    std::free(real);
    return result;
}

std::vector<std::string> LinuxFileTree::listNames(const std::filesystem::path& folder) const {
    const int fd = openFolder(folder);
    if (fd < 0)
        fail(errno, "list " + folder.string());
    std::vector<std::string> names;
    if (!forEachChild(fd, [&](const char* name, unsigned char) { names.emplace_back(name); }))
        fail(errno, "list " + folder.string());
    return names;
}

// Gives 0 for a missing path, a link and other special files, and also for a folder that cannot be
// opened.
std::int64_t LinuxFileTree::allocatedSize(const std::filesystem::path& path) const {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return allocated(status);
    if (!S_ISDIR(status.st_mode))
        return 0;
    const int fd = openFolder(path);
    return fd < 0 ? 0 : sizeBelow(fd);
}

std::optional<FileTree::Status> LinuxFileTree::status(const std::filesystem::path& path) const {
    // statx is used because plain stat has no creation time.
    struct statx raw {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &raw) != 0)
        return std::nullopt;
    const auto time = [](const struct statx_timestamp& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    Status result;
    result.kind = kindOf(raw.stx_mode);
    result.inode = raw.stx_ino;
    result.allocatedBytes =
        result.kind == Kind::regular ? static_cast<std::int64_t>(raw.stx_blocks) * 512 : 0;
    result.modified = time(raw.stx_mtime);
    result.changed = time(raw.stx_ctime);
    // The kernel clears this bit when the file system has no creation time to give; `created` is
    // then left as it was made.
    if (raw.stx_mask & STATX_BTIME)
        result.created = time(raw.stx_btime);
    return result;
}

// The root itself is not visited, only what lies below. False means that the root could not be
// opened; a walk the visitor stopped still gives true.
bool LinuxFileTree::walk(const std::filesystem::path& root, const WalkOptions& options,
                         const std::function<WalkStep(const WalkItem&)>& visit) const {
    const int fd = openFolder(root);
    if (fd < 0)
        return false;
    Walker walker{options, visit, root.string()};
    // Children are added with their own slash, so "/a//" is cut to "/a", and "/" becomes empty to
    // give "/bin" and not "//bin".
    while (walker.path.size() > 1 && walker.path.back() == '/')
        walker.path.pop_back();
    if (walker.path == "/")
        walker.path.clear();
    walker.below(fd);
    return true;
}

void LinuxFileTree::moveToTrash(const std::filesystem::path& folder, const std::string& name) {
    // The name must be a single step, so that it can only mean a direct child of `folder`.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        fail(EINVAL, "move to the Trash: " + name);
    OwnedDescriptor from(openFolder(folder));
    if (!from.valid())
        fail(errno, "open " + folder.string());
    struct stat status {};
    if (::fstatat(from.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        fail(errno, "move to the Trash: " + (folder / name).string());

    const std::filesystem::path trash = trashDirectory();
    makeFolder(trash / "files");
    makeFolder(trash / "info");
    OwnedDescriptor files(openFolder(trash / "files"));
    OwnedDescriptor info(openFolder(trash / "info"));
    if (!files.valid() || !info.valid())
        fail(errno, "open the Trash " + trash.string());

    const std::string info_text = trashInfo(folder / name);
    // The first free name: "name", then "name 2", "name 3", ... The record is claimed first, so
    // two programs trashing the same name at once never share one.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        // For the second attempt "notes.tar.gz" gives "notes 2.tar.gz". The search for the dot
        // starts at 1, so ".bashrc" counts as all stem and gives ".bashrc 2".
        std::string chosen = name;
        if (attempt > 1) {
            const std::size_t dot = name.find('.', 1);
            const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
            chosen = stem + " " + std::to_string(attempt) + extension;
        }
        const std::string record = chosen + ".trashinfo";
        // The record's name is the longer one: with 10 bytes for ".trashinfo" and a NAME_MAX of
        // 255, the chosen name can have 245.
        if (record.size() > NAME_MAX)
            fail(ENAMETOOLONG, "move to the Trash: " + name);
        // O_EXCL makes creating the record the claim: if it exists, the call fails with EEXIST and
        // the next number is tried.
        const int fd = ::openat(info.get(), record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            fail(errno, "write the Trash record of " + name);
        }
        const bool written = writeAll(fd, info_text);
        ::close(fd);
        if (!written) {
            const int error = errno;
            ::unlinkat(info.get(), record.c_str(), 0);
            fail(error, "write the Trash record of " + name);
        }
        // "files" may hold this name without a record, so the move must not replace either. A
        // source on another file system fails with EXDEV, which is thrown below.
        if (::renameat2(from.get(), name.c_str(), files.get(), chosen.c_str(), RENAME_NOREPLACE) == 0)
            return;
        // Kept before unlinkat, which may change errno. The record goes because nothing was moved
        // under its name.
        const int error = errno;
        ::unlinkat(info.get(), record.c_str(), 0);
        if (error == EEXIST)
            continue;
        fail(error, "move " + (folder / name).string() + " to the Trash");
    }
    // Reached when all 9999 names were taken.
    fail(EEXIST, "move to the Trash: " + name);
}

// Goes on past failures and throws the first one at the end, so part of the tree may be gone by
// then. A name that does not exist counts as removed and does not throw.
void LinuxFileTree::removePermanently(const std::filesystem::path& folder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        fail(EINVAL, "remove " + name);
    OwnedDescriptor parent(openFolder(folder));
    if (!parent.valid())
        fail(errno, "open " + folder.string());
    struct stat status {};
    if (::fstat(parent.get(), &status) != 0)
        fail(errno, "open " + folder.string());
    int error = 0;
    // The device of the parent sets the limit: the removal does not enter folders on another one.
    removeBelow(parent.get(), name.c_str(), status.st_dev, error);
    if (error)
        fail(error, "remove " + (folder / name).string());
}

} // namespace corvella::host
