#include "Host/PrivateFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvella::host::PrivateFiles {

namespace {

constexpr mode_t othersRights = S_IRWXG | S_IRWXO;

// Takes the group's and others' rights from what `path` names, which must be of `type` and this
// user's.
bool tighten(const std::filesystem::path& path, mode_t type) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & S_IFMT) != type || info.st_uid != ::geteuid())
        return false;
    if ((info.st_mode & othersRights) == 0)
        return true;
    return ::chmod(path.c_str(), info.st_mode & ~othersRights & 07777) == 0;
}

} // namespace

bool makeFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    const std::filesystem::path parent = folder.parent_path();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        // The folders above are made the same way, as the XDG base-directory rules ask for the
        // base folders; those that exist are left as they are.
        if (!parent.empty() && parent != folder && ::stat(parent.c_str(), &info) != 0 && !makeFolder(parent))
            return false;
        if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
            return false;
    }
    return tighten(folder, S_IFDIR);
}

bool makeFile(const std::filesystem::path& file, bool create) {
    if (create) {
        const int descriptor =
            ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (descriptor >= 0) {
            ::close(descriptor);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    struct stat info {};
    if (!create && ::stat(file.c_str(), &info) != 0 && errno == ENOENT)
        return true; // nothing to tighten
    return tighten(file, S_IFREG);
}

} // namespace corvella::host::PrivateFiles
