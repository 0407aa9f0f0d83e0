#pragma once

#include "Host/FileTree.h"

namespace corvella::host {

// Folder trees through openat/fstatat and the freedesktop Trash of `$XDG_DATA_HOME/Trash` (its
// `files/` and `info/*.trashinfo`), read from the environment at each call.
class LinuxFileTree final : public FileTree {
public:
    bool exists(const std::filesystem::path& path) const override;
    bool isSymbolicLink(const std::filesystem::path& path) const override;
    std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) const override;
    std::vector<std::string> listNames(const std::filesystem::path& folder) const override;
    std::int64_t allocatedSize(const std::filesystem::path& path) const override;
    std::optional<Status> status(const std::filesystem::path& path) const override;
    bool walk(const std::filesystem::path& root, const WalkOptions& options,
              const std::function<WalkStep(const WalkItem&)>& visit) const override;
    void moveToTrash(const std::filesystem::path& folder, const std::string& name) override;
    void removePermanently(const std::filesystem::path& folder, const std::string& name) override;

    // The user's Trash folder.
    static std::filesystem::path trashDirectory();
};

} // namespace corvella::host
