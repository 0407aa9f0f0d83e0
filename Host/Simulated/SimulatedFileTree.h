#pragma once

#include "Host/Linux/Files/LinuxFileTree.h"

#include <functional>
#include <mutex>
#include <set>
#include <string>

namespace corvella::host {

// The real file tree, with what a test can script around it: a hook run right after a folder was
// listed (the moment between the look at a location and the work on its items), and items whose
// move to the Trash fails as it does for an item in a folder the user may not change (a bundle
// installed by another user).
class SimulatedFileTree final : public FileTree {
public:
    // The real folder, listed and moved from with the hooks below.
    Expected<std::unique_ptr<OpenedFolder>, std::error_code> openFolder(const std::filesystem::path& path,
                                                                        Reach reach) const override;
    bool exists(const std::filesystem::path& path) const override { return real_.exists(path); }
    bool isSymbolicLink(const std::filesystem::path& path) const override { return real_.isSymbolicLink(path); }
    std::optional<std::filesystem::path> resolved(const std::filesystem::path& path) const override {
        return real_.resolved(path);
    }
    Expected<std::vector<std::string>, std::error_code>
    listNames(const std::filesystem::path& folder) const override;
    std::int64_t allocatedSize(const std::filesystem::path& path) const override {
        return real_.allocatedSize(path);
    }
    std::optional<Status> status(const std::filesystem::path& path) const override { return real_.status(path); }
    Done<std::error_code> walk(const std::filesystem::path& root, const WalkOptions& options,
                               const std::function<WalkStep(const WalkItem&)>& visit) const override {
        return real_.walk(root, options, visit);
    }
    Done<std::error_code> checkLocation(const std::filesystem::path& path) const override {
        return real_.checkLocation(path);
    }
    Done<std::error_code> moveToTrash(const std::filesystem::path& folder, const std::string& name) override;
    bool isInsideTrash(const std::filesystem::path& path) const override { return real_.isInsideTrash(path); }

    // Runs after each listing of a folder, with the folder, before its names are handed back.
    void afterListing(std::function<void(const std::filesystem::path&)> hook);
    // Moving the item at this path to the Trash fails with EACCES.
    void refuseMovingToTrash(const std::string& path);

private:
    class Opened;
    void runAfterListing(const std::filesystem::path& folder) const;
    Done<std::error_code> checkMoveAllowed(const std::filesystem::path& path) const;

    LinuxFileTree real_;
    mutable std::mutex mutex_;
    std::function<void(const std::filesystem::path&)> afterListing_;
    std::set<std::string> refused_;
};

} // namespace corvella::host
