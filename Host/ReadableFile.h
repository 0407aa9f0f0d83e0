#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace corvella::host {

// A file the user handed over, opened for reading only when it is a regular file. Whatever stands
// at the path (a FIFO, a socket, a device, a folder) is refused without ever waiting on it, and
// what is read afterwards is the file that was checked, whatever takes its name meanwhile.
//
// Symbolic links are followed: a link to an archive or a picture is as good as the file. The
// check is made on the opened descriptor itself, so a FIFO put in the file's place between a look
// at the path and its opening is caught as well; the opening never blocks on one (O_NONBLOCK).
class ReadableFile {
public:
    enum class Problem {
        none,
        missing,    // nothing at the path (or a link to nothing)
        notAFile,   // a folder, FIFO, socket or device
        notPermitted, // the file's permissions (or its folder's) do not let the user read it
        unreadable,   // the system refused to open it for another reason
    };

    // Opens the file at `path`.
    static ReadableFile open(const std::filesystem::path& path);

    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    bool isOpen() const { return descriptor_ >= 0; }
    // Why the file did not open; none when it did.
    Problem problem() const { return problem_; }
    // The file's size when it was opened.
    std::uint64_t size() const { return size_; }
    // Up to `length` bytes from `offset`, fewer at the end of the file; none on a read error.
    std::optional<std::string> read(std::uint64_t offset, std::size_t length) const;
    // A path that opens this very file again, for a library that reads by path: the descriptor's
    // entry in /proc/self/fd, which leads to the checked file whatever stands at its name now.
    // Where /proc is missing, the path the file was opened from. Valid while this object lives.
    const std::string& reopenPath() const { return reopenPath_; }
    // The open descriptor, for a child that is handed this very file; -1 when it did not open.
    // It stays this object's: valid while it lives.
    int descriptor() const { return descriptor_; }
    // The file has no name left: it was removed since it was opened.
    bool isRemoved() const;

private:
    ReadableFile() = default;

    int descriptor_ = -1;
    Problem problem_ = Problem::none;
    std::uint64_t size_ = 0;
    std::string reopenPath_;
};

} // namespace corvella::host
