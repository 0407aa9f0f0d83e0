#include "Host/Linux/Files/LinuxFileTree.h"

#include "CorvellaCore/Cleanup/TrashFolders.h"
#include "Host/Linux/Files/LinuxPaths.h"
#include "Host/Linux/Files/SafeWalk.h"
#include "Host/OwnedDescriptor.h"

#include <QByteArray>
#include <QDateTime>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace corvella::host {

namespace {

using SafeWalk::Reach;

Failed<std::error_code> fail(int error, const std::string& what) {
    return fileFailure(error, what);
}

Failed<std::error_code> refuse(TrashRefusal refusal, const std::string& what) {
    return fileFailure(make_error_code(refusal), what);
}

constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Calls `each(name, type)` for every child of the open folder; takes the descriptor over.
// A listing of the open folder of its own: a duplicate would share the folder's reading position,
// so a second listing through the same descriptor would find nothing.
int freshListing(int folder) {
    return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

template <typename Each> bool forEachChild(int fd, Each&& each) {
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        each(name, entry->d_type);
    }
    ::closedir(dir);
    return true;
}

// The names of the children of the open folder (which stays open); none with errno set when it
// cannot be listed.
std::optional<std::vector<std::string>> childrenOf(int folder) {
    const int listing = freshListing(folder);
    if (listing < 0)
        return std::nullopt;
    std::vector<std::string> names;
    if (!forEachChild(listing, [&](const char* name, unsigned char) { names.emplace_back(name); }))
        return std::nullopt;
    return names;
}

std::int64_t allocated(const struct stat& status) {
    return static_cast<std::int64_t>(status.st_blocks) * 512;
}

// The allocated bytes below the open folder, its subfolders entered only on its own file system
// and never through a link.
std::int64_t sizeBelow(int folder) {
    std::int64_t total = 0;
    const int listing = freshListing(folder);
    if (listing < 0)
        return 0;
    forEachChild(listing, [&](const char* name, unsigned char type) {
        if (type != DT_DIR) {
            if (type != DT_REG && type != DT_UNKNOWN)
                return;
            struct stat status {};
            if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return;
            if (S_ISREG(status.st_mode)) {
                total += allocated(status);
                return;
            }
            if (!S_ISDIR(status.st_mode))
                return;
        }
        const OwnedDescriptor child = SafeWalk::openChild(folder, name);
        if (child.valid())
            total += sizeBelow(child.get());
    });
    return total;
}

// Removes the child of `folder` and everything below it, each folder entered from the one above
// through no link and on the same file system. Records the first failure in `error` and goes on
// with the rest.
void removeBelow(int folder, const std::string& name, int& error) {
    const auto note = [&error](int failure) {
        if (failure != ENOENT && !error)
            error = failure;
    };
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        note(errno);
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(folder, name.c_str(), 0) != 0)
            note(errno);
        return;
    }
    // A folder turned into a link meanwhile gives ELOOP, a mount point EXDEV: neither is entered.
    const OwnedDescriptor child = SafeWalk::openChild(folder, name);
    if (!child.valid()) {
        note(errno);
        return;
    }
    const auto children = childrenOf(child.get());
    if (!children) {
        note(errno ? errno : EIO);
        return;
    }
    for (const std::string& childName : *children)
        removeBelow(child.get(), childName, error);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0)
        note(errno);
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
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

FileTree::Status statusOf(const struct stat& status) {
    FileTree::Status result;
    result.kind = kindOf(status.st_mode);
    result.inode = status.st_ino;
    result.allocatedBytes = result.kind == FileTree::Kind::regular ? allocated(status) : 0;
    result.modified = seconds(status.st_mtim);
    result.changed = seconds(status.st_ctim);
    return result;
}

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
            path.resize(base);
            path += '/';
            path += name;
            FileTree::Status status;
            if (type == DT_UNKNOWN || type == DT_REG || (type == DT_DIR && options.readFolders)) {
                struct stat raw {};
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
                stopped = true;
                break;
            }
            if (step == FileTree::WalkStep::next && status.kind == FileTree::Kind::directory) {
                const int child = ::openat(folder, name, folderFlags);
                if (child >= 0)
                    below(child);
            }
        }
        path.resize(base);
        ::closedir(dir);
    }
};

std::string percentEncoded(const std::string& path) {
    return QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string trashInfo(const std::string& recordedPath) {
    const QString date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    return "[Trash Info]\nPath=" + percentEncoded(recordedPath) + "\nDeletionDate=" + date.toStdString() +
           "\n";
}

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

// A trash folder made ready to receive an item.
struct TrashFolders {
    OwnedDescriptor files;
    OwnedDescriptor info;
    std::string recordedPath; // the item's `Path` in its record
};

std::string identityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// The records of moves under way in this process, by "<info folder identity>/<record name>".
std::mutex reservedMutex;
std::set<std::string>& reservedRecords() {
    static std::set<std::string> records;
    return records;
}

// A record name held for a move under way, so that no sweep of this process takes it.
class Reservation {
public:
    Reservation(const std::string& folder, const std::string& record) : key_(folder + "/" + record) {
        std::lock_guard lock(reservedMutex);
        reservedRecords().insert(key_);
    }
    ~Reservation() {
        std::lock_guard lock(reservedMutex);
        reservedRecords().erase(key_);
    }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;

private:
    std::string key_;
};

bool isReserved(const std::string& folder, const std::string& record) {
    std::lock_guard lock(reservedMutex);
    return reservedRecords().contains(folder + "/" + record);
}

// When this process last swept each trash, by the identity of its info folder.
std::mutex sweptMutex;
std::map<std::string, std::time_t>& lastSweeps() {
    static std::map<std::string, std::time_t> sweeps;
    return sweeps;
}

// Removes the records of `info` whose item in `files` is gone: what a move ended between its
// record and its rename leaves behind. Only records older than the grace period go, and none of
// a move of this process under way, so another program's move (which writes its record just
// before it moves its item) is never robbed of its name.
void sweepRecords(int info, int files) {
    const std::string folder = identityOf(info);
    const auto names = childrenOf(info);
    if (!names)
        return;
    const std::time_t now = std::time(nullptr);
    constexpr std::string_view suffix = ".trashinfo";
    for (const std::string& name : *names) {
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        const std::string item = name.substr(0, name.size() - suffix.size());
        struct stat status {};
        if (::fstatat(files, item.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
            continue;
        if (::fstatat(info, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            static_cast<double>(now - status.st_mtime) < LinuxFileTree::recordGraceSeconds ||
            isReserved(folder, name))
            continue;
        ::unlinkat(info, name.c_str(), 0);
    }
}

// Sweeps the trash unless this process did within the grace period: a record younger than that
// would be kept anyway.
void sweepRecordsWhenDue(int info, int files) {
    const std::string folder = identityOf(info);
    const std::time_t now = std::time(nullptr);
    {
        std::lock_guard lock(sweptMutex);
        auto& sweeps = lastSweeps();
        const auto last = sweeps.find(folder);
        if (last != sweeps.end() &&
            static_cast<double>(now - last->second) < LinuxFileTree::recordGraceSeconds)
            return;
        sweeps[folder] = now;
    }
    sweepRecords(info, files);
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// The trash of the file system whose top folder is `top` (at `topPath`): `$top/.Trash/$uid` when
// `$top/.Trash` is a real folder with the sticky bit, else `$top/.Trash-$uid`, each made 0700
// where missing and used only when it is the user's own folder.
Expected<OwnedDescriptor, std::error_code> volumeTrash(int top, const std::filesystem::path& topPath) {
    const uid_t uid = ::getuid();
    const std::string own = std::to_string(uid);
    std::string why;
    const auto usable = [&](OwnedDescriptor folder, const std::string& name) -> OwnedDescriptor {
        if (!folder.valid()) {
            why += name + ": " + errorText(errno) + "; ";
            return folder;
        }
        struct stat status {};
        if (::fstat(folder.get(), &status) != 0 || status.st_uid != uid) {
            why += name + ": not the user's own folder; ";
            return OwnedDescriptor();
        }
        return folder;
    };
    struct stat shared {};
    if (::fstatat(top, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(shared.st_mode)) {
            why += ".Trash: a symbolic link; ";
        } else if (!S_ISDIR(shared.st_mode) || !(shared.st_mode & S_ISVTX)) {
            why += ".Trash: not a folder with the sticky bit; ";
        } else {
            const OwnedDescriptor folder = SafeWalk::openChild(top, ".Trash");
            if (!folder.valid()) {
                why += ".Trash: " + errorText(errno) + "; ";
            } else {
                OwnedDescriptor mine = usable(SafeWalk::makeChild(folder.get(), own), ".Trash/" + own);
                if (mine.valid())
                    return mine;
            }
        }
    }
    const std::string name = ".Trash-" + own;
    OwnedDescriptor mine = usable(SafeWalk::makeChild(top, name), name);
    if (mine.valid())
        return mine;
    why.resize(why.size() - 2);
    return refuse(TrashRefusal::noTrashOnVolume,
                  "no trash folder can be used on the file system at " + topPath.string() + " (" + why + ")");
}

// The `files/` and `info/` folders of an open trash folder, made where missing.
Done<std::error_code> openTrashFolders(int trash, TrashFolders& folders, const std::filesystem::path& shownAs,
                                       bool onVolume) {
    folders.files = SafeWalk::makeChild(trash, "files");
    folders.info = folders.files.valid() ? SafeWalk::makeChild(trash, "info") : OwnedDescriptor();
    if (folders.files.valid() && folders.info.valid())
        return done;
    const int error = errno;
    if (onVolume)
        return refuse(TrashRefusal::noTrashOnVolume,
                      "no trash folder can be used at " + shownAs.string() + " (" + errorText(error) + ")");
    return fail(error, "open the Trash " + shownAs.string());
}

// Moves the child `name` of the open folder `fromFolder` (at `folderSteps`) to the Trash of
// the file system it lies on: the home Trash when that is the home Trash's own, else the trash
// at the top of that file system, found by going up from the folder itself.
Done<std::error_code> trashFrom(int fromFolder, const std::vector<std::string>& folderSteps,
                                const std::string& name) {
    const std::filesystem::path folder = SafeWalk::pathOf(folderSteps);
    const std::filesystem::path itemPath = folder / name;
    struct stat status {};
    if (::fstatat(fromFolder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno, "move to the Trash: " + itemPath.string());

    // The home Trash takes what lies on its own file system; any other file system has its own.
    const std::filesystem::path home = LinuxFileTree::trashDirectory();
    std::vector<std::string> belowAnchor;
    const OwnedDescriptor homeAnchor = SafeWalk::anchorOf(home, belowAnchor);
    TrashFolders trash;
    if (homeAnchor.valid() && SafeWalk::mountOf(homeAnchor.get()) == SafeWalk::mountOf(fromFolder)) {
        const OwnedDescriptor folderOfTrash = SafeWalk::makeFolder(home);
        if (!folderOfTrash.valid())
            return fail(errno, "open the Trash " + home.string());
        if (auto opened = openTrashFolders(folderOfTrash.get(), trash, home, false); !opened)
            return opened;
        trash.recordedPath = itemPath.string();
    } else {
        const SafeWalk::Top top = SafeWalk::topOf(fromFolder);
        if (!top.folder.valid() || top.steps > folderSteps.size())
            return fail(errno ? errno : EIO, "find the top of the file system of " + folder.string());
        const std::vector<std::string> topSteps(folderSteps.begin(),
                                                folderSteps.end() - static_cast<std::ptrdiff_t>(top.steps));
        const std::filesystem::path topPath = SafeWalk::pathOf(topSteps);
        const auto volume = volumeTrash(top.folder.get(), topPath);
        if (!volume)
            return volume.failure();
        if (auto opened = openTrashFolders(volume->get(), trash, topPath, true); !opened)
            return opened;
        // Relative to the top folder, as the trash of a file system keeps it.
        std::string relative;
        for (std::size_t i = topSteps.size(); i < folderSteps.size(); ++i)
            relative += (folderSteps)[i] + "/";
        trash.recordedPath = relative + name;
    }
    sweepRecordsWhenDue(trash.info.get(), trash.files.get());

    const std::string infoText = trashInfo(trash.recordedPath);
    const std::string infoFolder = identityOf(trash.info.get());
    // The first free name: "name", then "name 2", "name 3", ... The record is written first and so
    // claims the name: two programs trashing the same name at once never share one.
    for (int attempt = 1; attempt < 10000; ++attempt) {
        std::string chosen = name;
        if (attempt > 1) {
            const std::size_t dot = name.find('.', 1);
            const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
            chosen = stem + " " + std::to_string(attempt) + extension;
        }
        const std::string record = chosen + ".trashinfo";
        if (record.size() > NAME_MAX)
            return fail(ENAMETOOLONG, "move to the Trash: " + name);
        const Reservation held(infoFolder, record);
        const int fd = ::openat(trash.info.get(), record.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(errno, "write the Trash record of " + name);
        }
        const bool written = writeAll(fd, infoText);
        ::close(fd);
        if (!written) {
            const int error = errno;
            ::unlinkat(trash.info.get(), record.c_str(), 0);
            return fail(error, "write the Trash record of " + name);
        }
        if (::renameat2(fromFolder, name.c_str(), trash.files.get(), chosen.c_str(), RENAME_NOREPLACE) == 0)
            return done;
        const int error = errno;
        ::unlinkat(trash.info.get(), record.c_str(), 0);
        if (error == EEXIST)
            continue;
        return fail(error, "move " + itemPath.string() + " to the Trash");
    }
    return fail(EEXIST, "move to the Trash: " + name);
}

// Empties the open folder as a freedesktop Trash, asking `goOn` before each item.
int emptyTrashFolder(int trashFolder, const std::function<bool()>& goOn) {
    int failures = 0;
    bool stopped = false;
    // A part that is not there has nothing to empty; one that cannot be opened counts as a failure.
    const auto part = [&](const char* name) {
        OwnedDescriptor opened = SafeWalk::openChild(trashFolder, name);
        if (!opened.valid() && errno != ENOENT)
            ++failures;
        return opened;
    };
    const auto removeEach = [&](int from, const std::function<void(const std::string&)>& removed) {
        const auto names = childrenOf(from);
        if (!names) {
            ++failures;
            return;
        }
        for (const std::string& name : *names) {
            if (stopped || (goOn && !goOn())) {
                stopped = true;
                return;
            }
            int error = 0;
            removeBelow(from, name, error);
            if (error)
                ++failures;
            else if (removed)
                removed(name);
        }
    };
    const OwnedDescriptor files = part("files");
    const OwnedDescriptor info = part("info");
    if (files.valid()) {
        removeEach(files.get(), [&](const std::string& name) {
            if (info.valid() && ::unlinkat(info.get(), (name + ".trashinfo").c_str(), 0) != 0 &&
                errno != ENOENT)
                ++failures;
        });
    }
    if (const OwnedDescriptor expunged = part("expunged"); expunged.valid())
        removeEach(expunged.get(), {});
    if (files.valid() && info.valid() && !stopped)
        sweepRecords(info.get(), files.get());
    return failures;
}

FileTree::FolderIdentity folderIdentityOf(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return {};
    return {SafeWalk::mountOf(fd), static_cast<std::uint64_t>(status.st_ino)};
}

std::optional<FileTree::Status> statusAt(int folder, const char* name) {
    struct statx raw {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &raw) != 0)
        return std::nullopt;
    const auto time = [](const struct statx_timestamp& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
    };
    FileTree::Status result;
    result.kind = kindOf(raw.stx_mode);
    result.inode = raw.stx_ino;
    result.allocatedBytes =
        result.kind == FileTree::Kind::regular ? static_cast<std::int64_t>(raw.stx_blocks) * 512 : 0;
    result.modified = time(raw.stx_mtime);
    result.changed = time(raw.stx_ctime);
    if (raw.stx_mask & STATX_BTIME)
        result.created = time(raw.stx_btime);
    return result;
}

// A folder held by its descriptor; its path is only looked at again to tell whether it still
// leads here.
class LinuxOpenedFolder final : public FileTree::OpenedFolder {
public:
    LinuxOpenedFolder(std::filesystem::path path, std::vector<std::string> steps, Reach reach, OwnedDescriptor fd)
        : path_(std::move(path)), steps_(std::move(steps)), reach_(reach), fd_(std::move(fd)),
          identity_(folderIdentityOf(fd_.get())) {}

    const std::filesystem::path& path() const override { return path_; }
    FileTree::FolderIdentity identity() const override { return identity_; }

    Expected<std::vector<std::string>, std::error_code> listNames() const override {
        auto names = childrenOf(fd_.get());
        if (!names)
            return fail(errno ? errno : EIO, "list " + path_.string());
        return std::move(*names);
    }

    std::optional<FileTree::Status> status(const std::string& name) const override {
        if (!isPlainName(name))
            return std::nullopt;
        return statusAt(fd_.get(), name.c_str());
    }

    std::int64_t allocatedSize() const override { return sizeBelow(fd_.get()); }

    Done<std::error_code> moveToTrash(const std::string& name) override {
        if (!isPlainName(name))
            return fail(EINVAL, "move to the Trash: " + name);
        if (LinuxFileTree().isInsideTrash(SafeWalk::pathOf(steps_) / name))
            return refuse(TrashRefusal::alreadyInTrash, "move to the Trash: " + (path_ / name).string());
        return trashFrom(fd_.get(), steps_, name);
    }

    Done<std::error_code> removePermanently(const std::string& name) override {
        if (!isPlainName(name))
            return fail(EINVAL, "remove " + name);
        int error = 0;
        removeBelow(fd_.get(), name, error);
        if (error)
            return fail(error, "remove " + (path_ / name).string());
        return done;
    }

    int emptyAsTrash(const std::function<bool()>& goOn) override { return emptyTrashFolder(fd_.get(), goOn); }

    Done<std::error_code> checkStillAtPath() const override {
        const OwnedDescriptor now = SafeWalk::openFolder(path_, reach_);
        if (!now.valid())
            return fail(errno, "reach " + path_.string());
        return checkSameFolder(identity_, folderIdentityOf(now.get()), path_.string(),
                               "another file system shows at ", "another folder took the place of ");
    }

private:
    std::filesystem::path path_;
    std::vector<std::string> steps_;
    Reach reach_;
    OwnedDescriptor fd_;
    FileTree::FolderIdentity identity_;
};

} // namespace

std::filesystem::path LinuxFileTree::trashDirectory() {
    return LinuxPaths().trashDirectory();
}

bool LinuxFileTree::exists(const std::filesystem::path& path) const {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

Expected<std::unique_ptr<FileTree::OpenedFolder>, std::error_code>
LinuxFileTree::openFolder(const std::filesystem::path& path, FileTree::Reach reach) const {
    auto steps = SafeWalk::stepsOf(path);
    if (!steps)
        return fail(EINVAL, "open " + path.string());
    const SafeWalk::Reach way = reach == FileTree::Reach::location ? SafeWalk::Reach::location : SafeWalk::Reach::item;
    OwnedDescriptor fd = SafeWalk::openFolder(path, way);
    if (!fd.valid())
        return fail(errno, "open " + path.string());
    return std::unique_ptr<OpenedFolder>(
        std::make_unique<LinuxOpenedFolder>(path, std::move(*steps), way, std::move(fd)));
}

bool LinuxFileTree::isSymbolicLink(const std::filesystem::path& path) const {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<std::filesystem::path> LinuxFileTree::resolved(const std::filesystem::path& path) const {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return std::nullopt;
    std::filesystem::path result(real);
    std::free(real);
    return result;
}

Expected<std::vector<std::string>, std::error_code>
LinuxFileTree::listNames(const std::filesystem::path& folder) const {
    const OwnedDescriptor fd = SafeWalk::openFolder(folder, SafeWalk::Reach::item);
    if (!fd.valid())
        return fail(errno, "list " + folder.string());
    auto names = childrenOf(fd.get());
    if (!names)
        return fail(errno ? errno : EIO, "list " + folder.string());
    return std::move(*names);
}

std::int64_t LinuxFileTree::allocatedSize(const std::filesystem::path& path) const {
    auto steps = SafeWalk::stepsOf(path);
    if (!steps || steps->empty())
        return 0;
    const std::string name = steps->back();
    steps->pop_back();
    const OwnedDescriptor parent = SafeWalk::openFolder(SafeWalk::pathOf(*steps), SafeWalk::Reach::item);
    struct stat status {};
    if (!parent.valid() || ::fstatat(parent.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    if (S_ISREG(status.st_mode))
        return allocated(status);
    if (!S_ISDIR(status.st_mode))
        return 0;
    const OwnedDescriptor folder = SafeWalk::openChild(parent.get(), name);
    return folder.valid() ? sizeBelow(folder.get()) : 0;
}

std::optional<FileTree::Status> LinuxFileTree::status(const std::filesystem::path& path) const {
    return statusAt(AT_FDCWD, path.c_str());
}

Done<std::error_code> LinuxFileTree::walk(const std::filesystem::path& root, const WalkOptions& options,
                                          const std::function<WalkStep(const WalkItem&)>& visit) const {
    const int fd = ::open(root.c_str(), folderFlags);
    if (fd < 0)
        return fail(errno, "walk " + root.string());
    Walker walker{options, visit, root.string()};
    while (walker.path.size() > 1 && walker.path.back() == '/')
        walker.path.pop_back();
    if (walker.path == "/")
        walker.path.clear();
    walker.below(fd);
    return done;
}

Done<std::error_code> LinuxFileTree::checkLocation(const std::filesystem::path& path) const {
    if (SafeWalk::openFolder(path, SafeWalk::Reach::location).valid())
        return done;
    if (errno != ENOTDIR)
        return fail(errno, "reach " + path.string());
    // Not a folder: its own folder must be reached so, and the item must not be a link.
    auto steps = SafeWalk::stepsOf(path);
    if (!steps || steps->empty())
        return fail(ENOTDIR, "reach " + path.string());
    const std::string name = steps->back();
    steps->pop_back();
    const OwnedDescriptor parent = SafeWalk::openFolder(SafeWalk::pathOf(*steps), SafeWalk::Reach::location);
    if (!parent.valid())
        return fail(errno, "reach " + path.string());
    struct stat status {};
    if (::fstatat(parent.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(errno, "reach " + path.string());
    if (S_ISLNK(status.st_mode))
        return fail(ELOOP, "reach " + path.string());
    return done;
}

Done<std::error_code> LinuxFileTree::moveToTrash(const std::filesystem::path& folder,
                                                 const std::string& name) {
    if (!isPlainName(name))
        return fail(EINVAL, "move to the Trash: " + name);
    const auto folderSteps = SafeWalk::stepsOf(folder);
    if (!folderSteps)
        return fail(EINVAL, "move to the Trash: " + folder.string());
    if (isInsideTrash(SafeWalk::pathOf(*folderSteps) / name))
        return refuse(TrashRefusal::alreadyInTrash, "move to the Trash: " + (folder / name).string());
    const OwnedDescriptor from = SafeWalk::openFolder(folder, SafeWalk::Reach::item);
    if (!from.valid())
        return fail(errno, "open " + folder.string());
    return trashFrom(from.get(), *folderSteps, name);
}

bool LinuxFileTree::isInsideTrash(const std::filesystem::path& path) const {
    const auto steps = SafeWalk::stepsOf(path);
    if (!steps)
        return false;
    const auto trashSteps = SafeWalk::stepsOf(trashDirectory());
    if (!trashSteps)
        return false;
    const std::string home = SafeWalk::pathOf(*trashSteps).string();
    if (corvella::TrashFolders::isInsideTrash(SafeWalk::pathOf(*steps).string(), {home}))
        return true;
    // The home Trash under another name (a linked folder on its way): the same folder.
    struct stat trash {};
    if (::stat(home.c_str(), &trash) != 0)
        return false;
    std::string prefix;
    for (const std::string& step : *steps) {
        prefix += "/" + step;
        struct stat status {};
        if (step == "Trash" && ::lstat(prefix.c_str(), &status) == 0 && status.st_dev == trash.st_dev &&
            status.st_ino == trash.st_ino)
            return true;
    }
    return false;
}

} // namespace corvella::host
