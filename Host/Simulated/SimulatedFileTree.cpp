/*
 * Wraps the real file tree so that a test can act right after a folder is listed and can refuse
 * chosen moves to the trash. Both routes, by path and through an opened folder, go through
 * `runAfterListing` and `checkMoveAllowed`. The hook and the refused paths are shared under
 * `mutex_`.
 */
#include "Host/Simulated/SimulatedFileTree.h"

#include <cerrno>
#include <system_error>

namespace corvella::host {

// Forwards to the real opened folder, adding the hook and the refusal. It refers to the tree,
// which must therefore outlive it.
class SimulatedFileTree::Opened final : public OpenedFolder {
public:
    Opened(const SimulatedFileTree& tree, std::unique_ptr<OpenedFolder> real)
        : tree_(tree), real_(std::move(real)) {}

    const std::filesystem::path& path() const override { return real_->path(); }
    FolderIdentity identity() const override { return real_->identity(); }
    Expected<std::vector<std::string>, std::error_code> listNames() const override {
        auto names = real_->listNames();
        // The hook runs after the names are collected, so what it changes on disk is not in the
        // returned list. A failed listing does not run it.
        if (names)
            tree_.runAfterListing(real_->path());
        return names;
    }
    std::optional<Status> status(const std::string& name) const override { return real_->status(name); }
    std::int64_t allocatedSize() const override { return real_->allocatedSize(); }
    Done<std::error_code> moveToTrash(const std::string& name) override {
        if (auto allowed = tree_.checkMoveAllowed(real_->path() / name); !allowed)
            return allowed;
        return real_->moveToTrash(name);
    }
    // Refusals cover moves to the trash alone, so permanent removal goes straight through.
    Done<std::error_code> removePermanently(const std::string& name) override {
        return real_->removePermanently(name);
    }
    int emptyAsTrash(const std::function<bool()>& goOn) override { return real_->emptyAsTrash(goOn); }
    Done<std::error_code> checkStillAtPath() const override { return real_->checkStillAtPath(); }

private:
    const SimulatedFileTree& tree_;
    std::unique_ptr<OpenedFolder> real_;
};

Expected<std::unique_ptr<FileTree::OpenedFolder>, std::error_code>
SimulatedFileTree::openFolder(const std::filesystem::path& path, Reach reach) const {
    auto opened = real_.openFolder(path, reach);
    if (!opened)
        return opened;
    return std::unique_ptr<OpenedFolder>(std::make_unique<Opened>(*this, std::move(*opened)));
}

void SimulatedFileTree::runAfterListing(const std::filesystem::path& folder) const {
    // Copied under the lock and called outside it, so the hook may itself call `afterListing` or
    // list a folder without deadlocking.
    std::function<void(const std::filesystem::path&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = afterListing_;
    }
    if (hook)
        hook(folder);
}

Done<std::error_code> SimulatedFileTree::checkMoveAllowed(const std::filesystem::path& path) const {
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        // Compares the exact path text: refusing `/t/a` stops a move of `a` from folder `/t`, but
        // an entry spelled `/t/a/` would not match.
        refused = refused_.contains(path.string());
    }
    if (refused)
        return fileFailure(EACCES, "move " + path.string());
    return done;
}

Expected<std::vector<std::string>, std::error_code>
SimulatedFileTree::listNames(const std::filesystem::path& folder) const {
    auto names = real_.listNames(folder);
    if (names)
        runAfterListing(folder);
    return names;
}

Done<std::error_code> SimulatedFileTree::moveToTrash(const std::filesystem::path& folder,
                                                     const std::string& name) {
    if (auto allowed = checkMoveAllowed(folder / name); !allowed)
        return allowed;
    return real_.moveToTrash(folder, name);
}

// Replaces any earlier hook; an empty function turns it off.
void SimulatedFileTree::afterListing(std::function<void(const std::filesystem::path&)> hook) {
    std::lock_guard lock(mutex_);
    afterListing_ = std::move(hook);
}

void SimulatedFileTree::refuseMovingToTrash(const std::string& path) {
    std::lock_guard lock(mutex_);
    refused_.insert(path);
}

} // namespace corvella::host
