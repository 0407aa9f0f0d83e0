#pragma once

#include "Host/FileFailure.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvella::host {

// Folder trees as the cleanup sees them: measured, listed, moved to the Trash and destroyed
// without ever following a symbolic link out of the tree being worked on. Every call is safe from
// any thread.
//
// Whatever is listed, measured, moved or removed is reached one step at a time from an anchor:
// the home folder for a path beneath it, else the top folder of the file system that holds the
// path (for one item to move or remove, also a file system mounted inside the home folder). A
// symbolic link anywhere on that way refuses the call with ELOOP; a file system mounted on it
// with EXDEV. Every change is then made relative to the folder so reached, never through its
// path again.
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

    // Which folder a path led to when it was opened: the mount that showed it and its inode there
    // (0 where not told).
    struct FolderIdentity {
        std::uint64_t mount = 0;
        std::uint64_t inode = 0;
        bool operator==(const FolderIdentity&) const = default;
    };

    // How the way to a folder is taken. `location`: as `checkLocation` takes it, through no link and
    // across no mount. `item`: as `moveToTrash` takes the folder of one item, where a file system
    // mounted inside the home folder is entered at its top.
    enum class Reach { location, item };

    // A folder opened once and then held: whatever is listed, measured, moved or removed through it
    // happens in that very folder, whatever is mounted, linked or put at its path afterwards.
    // Every call fails where the matching call of the tree would.
    class OpenedFolder {
    public:
        virtual ~OpenedFolder() = default;
        // The path it was opened by.
        virtual const std::filesystem::path& path() const = 0;
        virtual FolderIdentity identity() const = 0;
        virtual Expected<std::vector<std::string>, std::error_code> listNames() const = 0;
        // The status of its child `name` itself; absent when it cannot be read.
        virtual std::optional<Status> status(const std::string& name) const = 0;
        // The allocated bytes below it (as `allocatedSize`).
        virtual std::int64_t allocatedSize() const = 0;
        // Moves its child `name` to the Trash of the file system this folder lies on (as
        // `moveToTrash`), never to one that its path leads to now.
        virtual Done<std::error_code> moveToTrash(const std::string& name) = 0;
        // Destroys its child `name` with everything below it, never following a link and never
        // entering another file system. A child that is already gone counts as removed. Fails
        // when something could not be removed (the rest is still removed).
        virtual Done<std::error_code> removePermanently(const std::string& name) = 0;
        // Empties it for good as a freedesktop Trash: every item of its `files/` with its record,
        // what is left in `expunged/`, and the records whose item is gone. Asks `goOn` before each
        // item and stops when it answers false. Returns how many items could not be removed.
        virtual int emptyAsTrash(const std::function<bool()>& goOn) = 0;
        // Fails unless its path, taken the same way, still leads to this very folder: EXDEV when
        // another file system shows there now (mounted over it or on its way), ELOOP when a link
        // lies on the way, ESTALE when another folder has taken its place, else why the path
        // cannot be reached.
        virtual Done<std::error_code> checkStillAtPath() const = 0;
    };

    virtual ~FileTree() = default;

    // Opens the folder at `path` the way `reach` says and holds it. Fails when it cannot: ELOOP,
    // EXDEV as above, ENOTDIR when something other than a folder is there.
    virtual Expected<std::unique_ptr<OpenedFolder>, std::error_code>
    openFolder(const std::filesystem::path& path, Reach reach) const = 0;

    // Something (a link included, not followed) exists at the path.
    virtual bool exists(const std::filesystem::path& path) const = 0;
    // The path itself is a symbolic link. A path that cannot be read is not one.
    virtual bool isSymbolicLink(const std::filesystem::path& path) const = 0;
    // The path with every link and "." or ".." resolved; absent when it cannot be resolved.
    virtual std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) const = 0;
    // The names of the folder's direct children, hidden ones included, in the folder's own order.
    // Fails when it cannot be listed (ELOOP, EXDEV: see above); `isAbsent` tells a folder that is
    // not there (it, or one on its way, does not exist or is no folder).
    virtual Expected<std::vector<std::string>, std::error_code>
    listNames(const std::filesystem::path& folder) const = 0;
    // The allocated bytes of the regular files at and below the path. Links are neither counted
    // nor followed, other file systems not entered, folders that cannot be read are skipped; 0 when
    // nothing can be read or the way to the path is refused.
    virtual std::int64_t allocatedSize(const std::filesystem::path& path) const = 0;
    // The status of what is at the path itself; absent when it cannot be read.
    virtual std::optional<Status> status(const std::filesystem::path& path) const = 0;
    // Visits everything below `root` in pre-order (a folder before its contents), never through a
    // link and passing over what cannot be read. Fails when `root` cannot be opened as a folder.
    virtual Done<std::error_code> walk(const std::filesystem::path& root, const WalkOptions& options,
                                       const std::function<WalkStep(const WalkItem&)>& visit) const = 0;
    // Fails unless the path is reached from the home folder (outside it: from the top of the file
    // system that holds it) through no symbolic link, the path itself included, and into no other
    // file system: ELOOP for a link, EXDEV for a mount, else why it cannot be reached. How a
    // cleanup location is checked before it is cleaned.
    virtual Done<std::error_code> checkLocation(const std::filesystem::path& path) const = 0;
    // Moves the child `name` of `folder` to the user's Trash, where the file manager shows it and
    // can put it back: the home Trash for what lies on its file system, else the trash of the
    // file system the item lies on. The failure's kind is the system's reason, or a `TrashRefusal`
    // for what is already inside a trash folder and for a volume where no trash folder can be made.
    virtual Done<std::error_code> moveToTrash(const std::filesystem::path& folder,
                                              const std::string& name) = 0;
    // The path is a trash folder of the user or lies inside one: the home Trash, a volume's
    // `.Trash-<uid>` or `.Trash/<uid>`.
    virtual bool isInsideTrash(const std::filesystem::path& path) const = 0;
};

// Why `FileTree::moveToTrash` refused, beside the system's own error numbers.
enum class TrashRefusal {
    alreadyInTrash = 1, // the item lies inside a trash folder already
    noTrashOnVolume,    // neither `$top/.Trash/$uid` nor `$top/.Trash-$uid` can be used
};
const std::error_category& trashRefusalCategory();
std::error_code make_error_code(TrashRefusal refusal);

// Fails unless `found` is the folder `expected` names: EXDEV when it lies on another mount, else
// ESTALE when it is another folder. A field of `expected` that is 0 (not told) is not compared. The
// text is `otherMount` or `otherFolder` followed by `path`, then the system's reason.
Done<std::error_code> checkSameFolder(const FileTree::FolderIdentity& expected,
                                      const FileTree::FolderIdentity& found, const std::string& path,
                                      std::string_view otherMount, std::string_view otherFolder);

// Opens the folder that holds `itemPath` as an item's folder is opened to change it, and fails as
// `checkSameFolder` does unless it is still the folder `listedIn` names (another file system over it,
// or another folder in its place, since the item was listed there).
Expected<std::unique_ptr<FileTree::OpenedFolder>, std::error_code>
openListedFolder(const FileTree& files, const std::string& itemPath,
                 const FileTree::FolderIdentity& listedIn);

} // namespace corvella::host

template <> struct std::is_error_code_enum<corvella::host::TrashRefusal> : std::true_type {};
