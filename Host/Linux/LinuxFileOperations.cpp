/*
 * Does single file and folder operations straight through Linux system calls, with no state kept
 * in the object between them. A failed move is thrown as a system_error, while the other
 * operations answer false, an empty optional or a null pointer. What outlives its call is the
 * folder lock, which the caller holds through the returned pointer.
 */
#include "Host/Linux/LinuxFileOperations.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace corvella::host {

void LinuxFileOperations::moveWithoutReplacing(const std::filesystem::path& from,
                                               const std::filesystem::path& to) {
    // RENAME_NOREPLACE makes the check and the move one step in the kernel: an existing `to` fails
    // with EEXIST, where a plain rename would replace it.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        throw std::system_error(errno, std::generic_category(),
                                "rename " + from.string() + " to " + to.string());
}

bool LinuxFileOperations::removeEmptyFileBeneath(const std::filesystem::path& root,
                                                 const std::filesystem::path& relative) {
    if (relative.empty() || relative.is_absolute())
        return false;
    std::vector<std::string> steps;
    // The whole path is checked before anything is opened: "a/../b" is refused, and "./a/b/" comes
    // down to the steps a and b.
    for (const auto& step : relative) {
        const std::string& text = step.native();
        if (text == "..")
            return false;
        if (!text.empty() && text != ".")
            steps.push_back(text);
    }
    if (steps.empty())
        return false;

    int folder = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    // Each folder on the way is opened from the one before without following a link, so the
    // walk can never leave the root.
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const int next = ::openat(folder, steps[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        if (next < 0)
            return false;
        folder = next;
    }
    struct stat status {};
    bool removed = false;
    // A link is looked at itself and not its target, so it fails the test for a regular file and
    // stays.
    if (::fstatat(folder, steps.back().c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && status.st_size == 0)
        removed = ::unlinkat(folder, steps.back().c_str(), 0) == 0;
    ::close(folder);
    return removed;
}

bool LinuxFileOperations::isWritableFolder(const std::filesystem::path& folder) const {
    return ::access(folder.c_str(), W_OK) == 0;
}

std::optional<VolumeSpace> LinuxFileOperations::volumeSpace(const std::filesystem::path& folder) const {
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0)
        return std::nullopt;
    const auto bytes = [&volume](unsigned long long blocks) {
        constexpr auto largest = static_cast<unsigned long long>(INT64_MAX);
        const unsigned long long size = volume.f_frsize;
        // The division comes first because the product could wrap. With a size of 4096, more than
        // 2251799813685247 blocks are reported as INT64_MAX.
        return static_cast<std::int64_t>(size != 0 && blocks > largest / size ? largest : blocks * size);
    };
    // f_bavail leaves out the blocks reserved for the superuser, so the first figure is what an
    // ordinary process can still fill.
    return VolumeSpace{bytes(volume.f_bavail), bytes(volume.f_blocks)};
}

std::shared_ptr<void> LinuxFileOperations::lockFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    // LOCK_NB answers at once when the lock is held elsewhere. The lock belongs to this opening of
    // the folder, so a second call in the same process is refused too.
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

} // namespace corvella::host
