#pragma once

#include "Host/FileTree.h"

namespace corvella::host {

// Folder trees through descriptors (openat2, else openat one step at a time) and the freedesktop
// Trash: the home Trash of `$XDG_DATA_HOME/Trash` (its `files/` and `info/*.trashinfo`), read from
// the environment at each call, and a file system's own `$top/.Trash/$uid` or `$top/.Trash-$uid`
// for what lies on another file system.
class LinuxFileTree final : public FileTree {
public:
    // How old a record whose item is missing must be before it is taken for what a move ended
    // between its record and its rename left behind, and removed. Every program writes its record
    // just before it moves its item, so a younger one may belong to a move under way.
    static constexpr double recordGraceSeconds = 120;

    Expected<std::unique_ptr<OpenedFolder>, std::error_code> openFolder(const std::filesystem::path& path,
                                                                        Reach reach) const override;
    bool exists(const std::filesystem::path& path) const override;
    bool isSymbolicLink(const std::filesystem::path& path) const override;
    std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) const override;
    Expected<std::vector<std::string>, std::error_code>
    listNames(const std::filesystem::path& folder) const override;
    std::int64_t allocatedSize(const std::filesystem::path& path) const override;
    std::optional<Status> status(const std::filesystem::path& path) const override;
    Done<std::error_code> walk(const std::filesystem::path& root, const WalkOptions& options,
                               const std::function<WalkStep(const WalkItem&)>& visit) const override;
    Done<std::error_code> moveToTrash(const std::filesystem::path& folder, const std::string& name) override;
    Done<std::error_code> checkLocation(const std::filesystem::path& path) const override;
    bool isInsideTrash(const std::filesystem::path& path) const override;

    // The user's Trash folder.
    static std::filesystem::path trashDirectory();
};

} // namespace corvella::host
