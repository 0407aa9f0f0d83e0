#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace corvella::host {

// Folder trees as the cleanup sees them: measured, listed, moved to the Trash and destroyed
// without ever following a symbolic link out of the tree being worked on. Every call is safe from
// any thread.
class FileTree {
public:
    enum class Kind { regular, directory, symbolicLink, other };

    // What the file system says of one item, links not followed.
    struct Status {
        Kind kind = Kind::other;
        std::uint64_t inode = 0;
        std::int64_t allocatedBytes = 0; // regular files only
        double modified = 0;             // content change, seconds since 1970
        double changed = 0;              // status change (a rename into a folder too)
        std::optional<double> created;   // birth, where the file system records it
        bool operator==(const Status&) const = default;
    };

    // One item met by a walk. `status` is complete for regular files; for folders only when the
    // walk was asked to read them, else only `kind` is set.
    struct WalkItem {
        const std::string& path;
        const std::string& name;
        const Status& status;
    };

    enum class WalkStep { next, skipDescendants, stop };

    struct WalkOptions {
        bool readFolders = false; // also read the status of folders (slower)
    };

    virtual ~FileTree() = default;

    // Something (a link included, not followed) exists at the path.
    virtual bool exists(const std::filesystem::path& path) const = 0;
    // The path itself is a symbolic link. A path that cannot be read is not one.
    virtual bool isSymbolicLink(const std::filesystem::path& path) const = 0;
    // The path with every link and "." or ".." resolved; absent when it cannot be resolved.
    virtual std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) const = 0;
    // The names of the folder's direct children, hidden ones included, in the folder's own order.
    // The folder itself must not be a link. Throws std::system_error when it cannot be listed.
    virtual std::vector<std::string> listNames(const std::filesystem::path& folder) const = 0;
    // The allocated bytes of the regular files at and below the path. Links are neither counted
    // nor followed, folders that cannot be read are skipped; 0 when nothing can be read.
    virtual std::int64_t allocatedSize(const std::filesystem::path& path) const = 0;
    // The status of what is at the path itself; absent when it cannot be read.
    virtual std::optional<Status> status(const std::filesystem::path& path) const = 0;
    // Visits everything below `root` in pre-order (a folder before its contents), never through a
    // link and passing over what cannot be read. False when `root` cannot be opened as a folder.
    virtual bool walk(const std::filesystem::path& root, const WalkOptions& options,
                      const std::function<WalkStep(const WalkItem&)>& visit) const = 0;
    // Moves the child `name` of `folder` (which must not be a link) to the user's Trash, where the
    // file manager shows it and can put it back. Throws std::system_error on failure.
    virtual void moveToTrash(const std::filesystem::path& folder, const std::string& name) = 0;
    // Destroys the child `name` of `folder` with everything below it, never following a link and
    // never crossing into another file system. A child that is already gone counts as removed.
    // Throws std::system_error when something could not be removed (the rest is still removed).
    virtual void removePermanently(const std::filesystem::path& folder, const std::string& name) = 0;
};

} // namespace corvella::host
