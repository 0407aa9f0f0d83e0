#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace corvella::host {

// The space of the volume that holds a folder, in bytes.
struct VolumeSpace {
    // What the current user may still write.
    std::int64_t available = 0;
    // The volume's whole size.
    std::int64_t capacity = 0;

    bool operator==(const VolumeSpace&) const = default;
};

// File operations that must not be fooled by what is already on disk.
class FileOperations {
public:
    virtual ~FileOperations() = default;
    // Moves `from` to `to` only when nothing exists at `to`; never replaces a file or a folder.
    // Throws std::system_error (EEXIST when `to` is taken).
    virtual void moveWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Removes the entry at `relative` below the folder `root` when it is an empty regular file.
    // `relative` must not be absolute nor hold "..": no step of the way may leave `root`, and no
    // symbolic link is followed. True when something was removed.
    virtual bool removeEmptyFileBeneath(const std::filesystem::path& root,
                                        const std::filesystem::path& relative) = 0;
    // True when the current user may create entries in the folder.
    virtual bool isWritableFolder(const std::filesystem::path& folder) const = 0;
    // The space of the volume that holds `folder`; none when it cannot be told. Cheap enough to
    // ask several times a second.
    virtual std::optional<VolumeSpace> volumeSpace(const std::filesystem::path& folder) const = 0;
    // Takes an advisory lock on the folder (not through a symbolic link) and holds it for as long
    // as the returned handle lives, across processes; none when another holder has it or the
    // folder cannot be opened. The lock goes with the process that holds it.
    virtual std::shared_ptr<void> lockFolder(const std::filesystem::path& folder) = 0;
};

} // namespace corvella::host
