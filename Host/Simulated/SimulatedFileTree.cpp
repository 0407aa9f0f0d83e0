#include "Host/Simulated/SimulatedFileTree.h"

#include <cerrno>
#include <system_error>

namespace corvella::host {

std::vector<std::string> SimulatedFileTree::listNames(const std::filesystem::path& folder) const {
    std::vector<std::string> names = real_.listNames(folder);
    std::function<void(const std::filesystem::path&)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = afterListing_;
    }
    if (hook)
        hook(folder);
    return names;
}

void SimulatedFileTree::moveToTrash(const std::filesystem::path& folder, const std::string& name) {
    const std::string path = (folder / name).string();
    bool refused = false;
    {
        std::lock_guard lock(mutex_);
        refused = refused_.contains(path);
    }
    if (refused)
        throw std::system_error(EACCES, std::generic_category(), "move " + path);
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
