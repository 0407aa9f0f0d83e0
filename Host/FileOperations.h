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

// The space of the volume that holds a folder, in bytes.
struct VolumeSpace {
    // What the current user may still write.
    std::int64_t available = 0;
    // The volume's whole size.
    std::int64_t capacity = 0;
    // The entries (inodes) the current user may still make, and the volume's whole number of
    // them: every file, folder and link takes one, empty or not. None where the file system has
    // no fixed number and makes them as it needs.
    std::optional<std::int64_t> availableEntries;
    std::optional<std::int64_t> entryCapacity;

    bool operator==(const VolumeSpace&) const = default;
};

// One entry of a folder as its listing gives it.
struct FolderEntry {
    // The entry's own kind (a link is a link, whatever it leads to); `unknown` when it could not
    // be read (the entry went away while the folder was listed, or may not be looked at).
    enum class Kind { regular, directory, symbolicLink, other, unknown };

    std::string name;
    Kind kind = Kind::unknown;

    bool operator==(const FolderEntry&) const = default;
};

// What `FileOperations::createFile` found: it made the file, or something was there already.
enum class FileCreation { created, exists };

// File operations that must not be fooled by what is already on disk, on the paths the user
// handed over and the folders the program writes into. Links on the way to a path are followed,
// as the path was given; the last step of a path is followed only where a call says so. Every
// call is safe from any thread.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    // Moves `from` to `to` only when nothing exists at `to`; never replaces a file or a folder.
    // Fails with EEXIST when `to` is taken.
    virtual Done<std::error_code> moveWithoutReplacing(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) = 0;
    // Removes the entry at `relative` below the folder `root` when it is an empty regular file.
    // `relative` must not be absolute nor hold "..": no step of the way may leave `root`, and no
    // symbolic link is followed. True when something was removed.
    virtual bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                        const std::filesystem::path& relative) = 0;
    // True when `relative` below the folder `root` is an empty regular file, reached through real
    // folders only (the rules of `removeEmptyFileBeneath`).
    virtual bool isEmptyFileBeneath(const std::filesystem::path& root,
                                    const std::filesystem::path& relative) const = 0;
    // True when the current user may create entries in the folder.
    virtual bool isWritableFolder(const std::filesystem::path& folder) const = 0;
    // The space of the volume that holds `folder`; none when it cannot be told. Cheap enough to
    // ask several times a second.
    virtual std::optional<VolumeSpace> volumeSpace(const std::filesystem::path& folder) const = 0;
    // Takes an advisory lock on the folder (not through a symbolic link) and holds it for as long
    // as the returned handle lives, across processes; none when another holder has it or the
    // folder cannot be opened. The lock goes with the process that holds it.
    virtual std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) = 0;

    // Hands `each` the entries of `folder` (hidden ones included, "." and ".." never) in the
    // folder's own order. Fails when the listing cannot start or stops early; the entries read
    // before have been handed over then. Each entry's kind comes from the listing where the file
    // system gives it, so that most entries cost no further look.
    virtual Done<std::error_code> listFolder(const std::filesystem::path& folder,
                                             const std::function<void(FolderEntry&&)>& each) const = 0;
    // What the symbolic link at `link` holds, as written in it; none when `link` is no link or
    // cannot be read.
    virtual std::optional<std::filesystem::path> linkTarget(const std::filesystem::path& link) const = 0;

    // Creates an empty file at `file`, with the rights the user's file creation mask leaves, only
    // when nothing is there (not even a link, which is never followed): `exists` then.
    virtual Expected<FileCreation, std::error_code> createFile(const std::filesystem::path& file) = 0;
    // Writes `contents` over the whole of the existing file at `file`, never through a link in its
    // place. Fails when it cannot be opened or written whole.
    virtual Done<std::error_code> overwriteFile(const std::filesystem::path& file,
                                                std::string_view contents) = 0;
    // Makes `file` hold `contents`: written whole beside it under a name of its own, then renamed
    // over it, so that a reader sees the old file or the new one and never a part. Missing folders
    // above it are made. When it fails, nothing is left behind.
    virtual Done<std::error_code> replaceFile(const std::filesystem::path& file,
                                              std::string_view contents) = 0;
    // Makes the folder `folder` (the folder above must exist). Fails with EEXIST when something is
    // in its place already.
    virtual Done<std::error_code> makeFolder(const std::filesystem::path& folder) = 0;
    // Removes the file, link (not what it leads to) or empty folder at `path`: true when it was
    // removed, false when nothing was there. Fails when something is there and stays.
    virtual Expected<bool, std::error_code> remove(const std::filesystem::path& path) = 0;
    // Removes what is at `path` with everything below it, never following a link (a link is
    // removed itself). Fails when something could not be removed (it stays); nothing at `path`
    // counts as removed.
    virtual Done<std::error_code> removeAll(const std::filesystem::path& path) = 0;
};

} // namespace corvella::host
