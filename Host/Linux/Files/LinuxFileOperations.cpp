/*
 * Carries out single file and folder operations through Linux calls and std::filesystem, handing
 * failures back as error values, empty optionals, null or false. The two methods that work beneath
 * a root share one path: folderHoldingLastStep walks down to an open folder, and isEmptyFileIn
 * looks at the last name through that descriptor. overwriteFile and replaceFile share writeWhole,
 * the first emptying the file in place, the second filling a temporary and renaming it over the
 * target. Nothing is remembered between calls, but the pointer from lockFolder owns an open
 * descriptor that outlives its call.
 */
#include "Host/Linux/Files/LinuxFileOperations.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace corvella::host {

Done<std::error_code> LinuxFileOperations::moveWithoutReplacing(const std::filesystem::path& from,
                                                                const std::filesystem::path& to) {
    // The kernel checks and renames in one step, so an entry that appears at `to` at the last
    // moment gives EEXIST and is not overwritten. Between two file systems the rename fails with
    // EXDEV; nothing is copied.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return fileFailure(errno, "rename " + from.string() + " to " + to.string());
    return done;
}

namespace {

// The folder that holds the last step of `relative` below `root`, opened from `root` one step at
// a time without following a link, so that the way can never leave the root; -1 when there is no
// such way. `last` receives the last step's name.
int folderHoldingLastStep(const std::filesystem::path& root, const std::filesystem::path& relative,
                          std::string& last) {
    if (relative.empty() || relative.is_absolute())
        return -1;
    std::vector<std::string> steps;
    for (const auto& step : relative) {
        const std::string& text = step.native();
        // O_NOFOLLOW does not stop "..", so it is refused here: "a/../../b" would climb above the
        // root through real folders.
        if (text == "..")
            return -1;
        // A trailing slash yields an empty last step, so "a/b/" counts as "a", "b".
        if (!text.empty() && text != ".")
            steps.push_back(text);
    }
    if (steps.empty())
        return -1;

    // The root itself may be a link; only the steps below it are held to O_NOFOLLOW.
    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return -1;
    // Stops one step short: for "a/b/c" it opens a, then b within a, and leaves c as the name. A
    // single step skips the loop and gives the root's own descriptor.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const int next = ::openat(folder, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        // The parent is closed before this check, so a failed step leaves no descriptor open.
        if (next < 0)
            return -1;
        folder = next;
    }
    last = steps.back();
    // The caller owns this descriptor and must close it.
    return folder;
}

// A link is judged as itself and so is never an empty file, whatever it points to.
bool isEmptyFileIn(int folder, const std::string& name) {
    struct stat status {};
    return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
           status.st_size == 0;
}

FolderEntry::Kind kindOf(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::regular:
        return FolderEntry::Kind::regular;
    case std::filesystem::file_type::directory:
        return FolderEntry::Kind::directory;
    case std::filesystem::file_type::symlink:
        return FolderEntry::Kind::symbolicLink;
    // These two mean that no kind could be read, unlike sockets, pipes and devices, which end as
    // `other`.
    case std::filesystem::file_type::none:
    case std::filesystem::file_type::not_found:
        return FolderEntry::Kind::unknown;
    default:
        break;
    }
    return FolderEntry::Kind::other;
}

// 0 when all of `contents` was written, else why not.
int writeWhole(int descriptor, std::string_view contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        // A write may take only part: if 4 of 10 bytes go, the next round starts at offset 4 with
        // 6 left.
        const ssize_t step = ::write(descriptor, contents.data() + written, contents.size() - written);
        if (step < 0 && errno == EINTR)
            continue;
        if (step < 0)
            return errno;
        // A write of nothing sets no errno and would repeat forever, so it is turned into an
        // error.
        if (step == 0)
            return EIO;
        written += static_cast<std::size_t>(step);
    }
    return 0;
}

} // namespace

bool LinuxFileOperations::removeEmptyFileBeneath(const std::filesystem::path& root,
                                                 const std::filesystem::path& relative) {
    std::string name;
    const int folder = folderHoldingLastStep(root, relative, name);
    if (folder < 0)
        return false;
    // Both calls go through the same open folder, so swapping a folder on the way for a link
    // cannot redirect the removal.
    const bool removed = isEmptyFileIn(folder, name) && ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(folder);
    return removed;
}

bool LinuxFileOperations::isEmptyFileBeneath(const std::filesystem::path& root,
                                             const std::filesystem::path& relative) const {
    std::string name;
    const int folder = folderHoldingLastStep(root, relative, name);
    if (folder < 0)
        return false;
    const bool empty = isEmptyFileIn(folder, name);
    ::close(folder);
    return empty;
}

bool LinuxFileOperations::isWritableFolder(const std::filesystem::path& folder) const {
    // access() answers for the real user, and also says no on a file system mounted read-only.
    return ::access(folder.c_str(), W_OK) == 0;
}

std::optional<VolumeSpace> LinuxFileOperations::volumeSpace(const std::filesystem::path& folder) const {
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0)
        return std::nullopt;
    // Counts are in units of f_frsize: 1000 blocks of 4096 give 4,096,000 bytes. Dividing before
    // multiplying catches a product beyond INT64_MAX, which becomes INT64_MAX; the test for 0
    // avoids a division by zero.
    const auto bytes = [&volume](unsigned long long blocks) {
        constexpr auto largest = static_cast<unsigned long long>(INT64_MAX);
        const unsigned long long size = volume.f_frsize;
        return static_cast<std::int64_t>(size != 0 && blocks > largest / size ? largest : blocks * size);
    };
    // f_bavail leaves out the blocks reserved for privileged users, so it can be less than what is
    // free.
    VolumeSpace space{bytes(volume.f_bavail), bytes(volume.f_blocks), std::nullopt, std::nullopt};
    // A file system that makes its entries as it needs them counts none.
    if (volume.f_files != 0) {
        constexpr auto largest = static_cast<unsigned long long>(INT64_MAX);
        space.availableEntries = static_cast<std::int64_t>(std::min<unsigned long long>(volume.f_favail, largest));
        space.entryCapacity = static_cast<std::int64_t>(std::min<unsigned long long>(volume.f_files, largest));
    }
    return space;
}

std::shared_ptr<void> LinuxFileOperations::lockFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    // Does not wait: a lock held elsewhere gives null at once. flock locks belong to the open
    // description, so a second call for the same folder fails even within this process.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return nullptr;
    }
    // The lock ends when its descriptor is closed.
    return std::shared_ptr<void>(new int(descriptor), [](void* held) {
        auto* lockDescriptor = static_cast<int*>(held);
        ::close(*lockDescriptor);
        delete lockDescriptor;
    });
}

Done<std::error_code> LinuxFileOperations::listFolder(const std::filesystem::path& folder,
                                                      const std::function<void(FolderEntry&&)>& each) const {
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // A failed increment ends the loop through `error`; entries passed to `each` before that stay
    // delivered.
    for (std::filesystem::directory_iterator end; !error && it != end; it.increment(error)) {
        // The listing's own kind where the file system gives one (the entry's is_* questions read
        // it without a system call; its symlink_status() would look at every entry again); a look
        // at the entry otherwise, and for the rare kinds that are neither file, folder nor link.
        std::error_code statusError;
        FolderEntry::Kind kind = FolderEntry::Kind::unknown;
        // Links are asked about first because is_directory and is_regular_file follow them: a link
        // to a folder would otherwise be listed as a folder.
        if (it->is_symlink(statusError))
            kind = FolderEntry::Kind::symbolicLink;
        else if (!statusError && it->is_directory(statusError))
            kind = FolderEntry::Kind::directory;
        else if (!statusError && it->is_regular_file(statusError))
            kind = FolderEntry::Kind::regular;
        else if (!statusError)
            kind = kindOf(it->symlink_status(statusError).type());
        // An entry whose kind cannot be read is still reported, as unknown.
        each({it->path().filename().native(), statusError ? FolderEntry::Kind::unknown : kind});
    }
    if (error)
        return fileFailure(error, "list " + folder.string());
    return done;
}

std::optional<std::filesystem::path>
LinuxFileOperations::linkTarget(const std::filesystem::path& link) const {
    std::error_code error;
    // Gives the text stored in the link, so a relative target stays relative to the link's folder.
    std::filesystem::path target = std::filesystem::read_symlink(link, error);
    if (error)
        return std::nullopt;
    return target;
}

Expected<FileCreation, std::error_code> LinuxFileOperations::createFile(const std::filesystem::path& file) {
    // O_EXCL makes the check and the creation one step, and counts even a dangling link as
    // existing.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        ::close(descriptor);
        return FileCreation::created;
    }
    if (errno == EEXIST)
        return FileCreation::exists;
    return fileFailure(errno, "create " + file.string());
}

Done<std::error_code> LinuxFileOperations::overwriteFile(const std::filesystem::path& file,
                                                         std::string_view contents) {
    // Without O_CREAT a missing file is a failure, and a link as the last step is refused. The old
    // contents are gone once this succeeds, so a failed write leaves the file empty or partly
    // written.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return fileFailure(errno, "open " + file.string());
    int error = writeWhole(descriptor, contents);
    // Some file systems report a failed write only on close; an earlier error is kept, being the
    // first cause.
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return fileFailure(error, "write " + file.string());
    return done;
}

Done<std::error_code> LinuxFileOperations::replaceFile(const std::filesystem::path& file,
                                                       std::string_view contents) {
    std::error_code folders;
    // The result is not looked at, since the open below fails if the folder is still missing.
    std::filesystem::create_directories(file.parent_path(), folders);
    // A name of this process's own beside the file, so that two copies never write into one.
    const std::filesystem::path temporary = file.string() + "." + std::to_string(::getpid()) + ".tmp";
    // For "a.conf" in process 4711 the name is "a.conf.4711.tmp"; O_TRUNC clears what an earlier
    // process with that number may have left.
    const int descriptor =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (descriptor < 0)
        return fileFailure(errno, "write " + file.string());
    int error = writeWhole(descriptor, contents);
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    // Renames only after a complete write and close, so readers find the old contents or the new,
    // never a part. A link at `file` is itself replaced, and the permissions are those of the new
    // file.
    if (error == 0 && ::rename(temporary.c_str(), file.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return fileFailure(error, "write " + file.string());
    }
    return done;
}

Done<std::error_code> LinuxFileOperations::makeFolder(const std::filesystem::path& folder) {
    // Makes one level only: a missing parent or an existing entry is a failure.
    if (::mkdir(folder.c_str(), 0777) != 0)
        return fileFailure(errno, "make the folder " + folder.string());
    return done;
}

Expected<bool, std::error_code> LinuxFileOperations::remove(const std::filesystem::path& path) {
    std::error_code error;
    // False without an error means nothing was there; a folder that still has entries is an error.
    const bool removed = std::filesystem::remove(path, error);
    if (error)
        return fileFailure(error, "remove " + path.string());
    return removed;
}

Done<std::error_code> LinuxFileOperations::removeAll(const std::filesystem::path& path) {
    std::error_code error;
    // A missing path counts as done, and links are removed without being followed. After a
    // failure, part of the tree may already be gone.
    std::filesystem::remove_all(path, error);
    if (error)
        return fileFailure(error, "remove " + path.string());
    return done;
}

} // namespace corvella::host
