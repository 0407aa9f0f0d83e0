#include "Host/Simulated/SimulatedFileTree.h"

#include <cerrno>
#include <system_error>

namespace corvella::host {

class SimulatedFileTree::Opened final : public OpenedFolder {
public:
    Opened(const SimulatedFileTree& tree, std::unique_ptr<OpenedFolder> real)
        : tree_(tree), real_(std::move(real)) {}

    const std::filesystem::path& path() const override { return real_->path(); }
    FolderIdentity identity() const override { return real_->identity(); }
    std::vector<std::string> listNames() const override {
        std::vector<std::string> names = real_->listNames();
        tree_.runAfterListing(real_->path());
        return names;
    }
    std::optional<Status> status(const std::string& name) const override { return real_->status(name); }
    std::int64_t allocatedSize() const override { return real_->allocatedSize(); }
    void moveToTrash(const std::string& name) override {
        tree_.checkMoveAllowed(real_->path() / name);
        real_->moveToTrash(name);
    }
    void removePermanently(const std::string& name) override { real_->removePermanently(name); }
    int emptyAsTrash(const std::function<bool()>& goOn) override { return real_->emptyAsTrash(goOn); }
    void checkStillAtPath() const override { real_->checkStillAtPath(); }

private:
    const SimulatedFileTree& tree_;
    std::unique_ptr<OpenedFolder> real_;
};

std::unique_ptr<FileTree::OpenedFolder> SimulatedFileTree::openFolder(const std::filesystem::path& path,
                                                                      Reach reach) const {
    return std::make_unique<Opened>(*this, real_.openFolder(path, reach));
}

void SimulatedFileTree::runAfterListing(const std::filesystem::path& folder) const {
    std::function<void(const std::filesystem::path&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = afterListing_;
    }
    if (hook)
        hook(folder);
}

void SimulatedFileTree::checkMoveAllowed(const std::filesystem::path& path) const {
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        refused = refused_.contains(path.string());
    }
    if (refused)
        throw std::system_error(EACCES, std::generic_category(), "move " + path.string());
}

std::vector<std::string> SimulatedFileTree::listNames(const std::filesystem::path& folder) const {
    std::vector<std::string> names = real_.listNames(folder);
    runAfterListing(folder);
    return names;
}

void SimulatedFileTree::moveToTrash(const std::filesystem::path& folder, const std::string& name) {
    checkMoveAllowed(folder / name);
    real_.moveToTrash(folder, name);
}

void SimulatedFileTree::afterListing(std::function<void(const std::filesystem::path&)> hook) {
    std::lock_guard lock(mutex_);
    afterListing_ = std::move(hook);
}

void SimulatedFileTree::refuseMovingToTrash(const std::string& path) {
    std::lock_guard lock(mutex_);
    refused_.insert(path);
}

} // namespace corvella::host
