#include "Host/ReadableFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace corvella::host {

namespace {

ReadableFile::Problem problemOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ReadableFile::Problem::missing;
    case ENXIO:  // a socket, or a device without its driver
    case ENODEV: // a device
    case EISDIR:
        return ReadableFile::Problem::notAFile;
    case EACCES:
    case EPERM:
        return ReadableFile::Problem::notPermitted;
    default:
        return ReadableFile::Problem::unreadable;
    }
}

} // namespace

ReadableFile ReadableFile::open(const std::filesystem::path& path) {
    ReadableFile file;
    // A look at the path first, so that what is plainly no file is never opened: opening a device
    // may do something of its own, such as rewinding a tape.
    struct stat seen {};
    if (::stat(path.c_str(), &seen) != 0) {
        file.problem_ = problemOf(errno);
        return file;
    }
    if (!S_ISREG(seen.st_mode)) {
        file.problem_ = Problem::notAFile;
        return file;
    }
    // The path may have changed since: the opening does not wait on a FIFO, and what was opened is
    // checked again on the descriptor, which is what every read goes through.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        file.problem_ = problemOf(errno);
        return file;
    }
    struct stat opened {};
    const bool statusRead = ::fstat(descriptor, &opened) == 0;
    if (!statusRead || !S_ISREG(opened.st_mode)) {
        file.problem_ = statusRead ? Problem::notAFile : Problem::unreadable;
        ::close(descriptor);
        return file;
    }
    file.descriptor_ = descriptor;
    file.size_ = static_cast<std::uint64_t>(opened.st_size);
    // The descriptor's own entry, where this system has one that leads to this same file.
    const std::string entry = "/proc/self/fd/" + std::to_string(descriptor);
    struct stat throughEntry {};
    const bool entryLeadsHere = ::stat(entry.c_str(), &throughEntry) == 0 &&
                                throughEntry.st_dev == opened.st_dev && throughEntry.st_ino == opened.st_ino;
    file.reopenPath_ = entryLeadsHere ? entry : path.native();
    return file;
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), problem_(other.problem_), size_(other.size_),
      reopenPath_(std::move(other.reopenPath_)) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = std::exchange(other.descriptor_, -1);
        problem_ = other.problem_;
        size_ = other.size_;
        reopenPath_ = std::move(other.reopenPath_);
    }
    return *this;
}

ReadableFile::~ReadableFile() {
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

bool ReadableFile::isRemoved() const {
    struct stat status {};
    return descriptor_ >= 0 && ::fstat(descriptor_, &status) == 0 && status.st_nlink == 0;
}

std::optional<std::string> ReadableFile::read(std::uint64_t offset, std::size_t length) const {
    if (descriptor_ < 0)
        return std::nullopt;
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const ssize_t count =
            ::pread(descriptor_, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    bytes.resize(done);
    return bytes;
}

} // namespace corvella::host
