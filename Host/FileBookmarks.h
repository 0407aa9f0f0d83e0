#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::host {

// A small record of a file by which it can be found again.
struct FileBookmark {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string path;
    bool operator==(const FileBookmark&) const = default;
};

// Remembers files and finds them again. Main thread only.
class FileBookmarks {
public:
    virtual ~FileBookmarks() = default;
    // A bookmark of the file or folder at the absolute path; none when nothing is there.
    virtual std::optional<FileBookmark> make(const std::string& path) = 0;
    // Where the bookmarked file is now: its own path while something is there; the path it was
    // moved to where the system can follow it; none when it is gone.
    virtual std::optional<std::string> resolve(const FileBookmark& bookmark) = 0;
};

} // namespace corvella::host
