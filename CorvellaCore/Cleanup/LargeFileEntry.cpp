/*
 * Turns a found entry's path into the two texts shown for it: its last component, and its parent
 * with the home folder shortened to "~". Both work on a copy without trailing slashes, so
 * "/data/films/" reads as "films" in "/data".
 */
#include "CorvellaCore/Cleanup/LargeFileEntry.h"

namespace corvella {

namespace {

// The path without trailing slashes; "/" stays "/".
std::string trimmed(const std::string& path) {
    std::string result = path;
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

std::string LargeFileEntry::name() const {
    const std::string path_ = trimmed(path);
    if (path_ == "/")
        return path_;
    const std::size_t slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string LargeFileEntry::folder(const std::string& homeDirectory) const {
    const std::string path_ = trimmed(path);
    std::string parent;
    if (path_ == "/") {
        parent = "/";
    } else {
        const std::size_t slash = path_.rfind('/');
        if (slash == std::string::npos)
            parent = "";
        else if (slash == 0)
            parent = "/";
        else
            parent = path_.substr(0, slash);
    }
    // An empty search text is found at every position without moving `start` on, so the loop below
    // would not end.
    if (homeDirectory.empty())
        return parent;
    std::string result;
    std::size_t start = 0;
    for (;;) {
        const std::size_t found = parent.find(homeDirectory, start);
        if (found == std::string::npos)
            break;
        // With home "/home/ann", the parent "/home/ann/Downloads" comes out as "~/Downloads".
        result.append(parent, start, found - start);
        result += "~";
        start = found + homeDirectory.size();
    }
    result.append(parent, start, std::string::npos);
    return result;
}

} // namespace corvella
