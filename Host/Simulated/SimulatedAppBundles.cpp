/*
 * Answers bundle queries from state held in memory, except for property lists, which are read from
 * disk. Tests fill the registry, the last uses and the running list through the setters, and the
 * queries hand back copies, so a caller never holds a reference into shared state. One mutex
 * guards that state, including the query record that a const lookup appends to.
 */
#include "Host/Simulated/SimulatedAppBundles.h"

#include "CorvellaCore/Cleanup/CleanupText.h"
#include "CorvellaCore/Cleanup/PropertyListReader.h"

#include <fstream>
#include <iterator>

namespace corvella::host {

std::optional<PropertyValue::Dictionary> SimulatedAppBundles::readPropertyList(const std::string& path) const {
    // Needs no lock, because it touches no member.
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives nothing, while an empty one still reaches the parser as
    // an empty string.
    if (!file)
        return std::nullopt;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return PropertyListReader::dictionary(bytes);
}

std::vector<std::string> SimulatedAppBundles::applicationPaths(const std::string& bundleID) const {
    const std::lock_guard lock(mutex_);
    // Recorded as spelled by the caller and before the lookup, so misses are listed too.
    queries_.push_back(bundleID);
    const auto found = registry_.find(CleanupText::lowerCased(bundleID));
    return found == registry_.end() ? std::vector<std::string>{} : found->second;
}

std::optional<Date> SimulatedAppBundles::lastUsedDate(const std::string& bundlePath) const {
    const std::lock_guard lock(mutex_);
    // Paths are compared exactly here, unlike identifiers, whose letter case is ignored.
    const auto found = lastUsed_.find(bundlePath);
    return found == lastUsed_.end() ? std::nullopt : std::optional<Date>(found->second);
}

std::vector<AppBundles::RunningBundle> SimulatedAppBundles::runningBundles() const {
    const std::lock_guard lock(mutex_);
    return running_;
}

Done<std::error_code> SimulatedAppBundles::terminate(std::int32_t pid) {
    const std::lock_guard lock(mutex_);
    // Records the request only: the process stays in `running_` until a test calls `setRunning`.
    terminated_.push_back(pid);
    return done;
}

void SimulatedAppBundles::registerCopy(const std::string& bundleID, const std::string& path) {
    const std::lock_guard lock(mutex_);
    // Appends, so paths come back in the order registered, and one registered twice is listed
    // twice.
    registry_[CleanupText::lowerCased(bundleID)].push_back(path);
}

void SimulatedAppBundles::setLastUsed(const std::string& bundlePath, Date date) {
    const std::lock_guard lock(mutex_);
    lastUsed_[bundlePath] = date;
}

void SimulatedAppBundles::setRunning(std::vector<RunningBundle> running) {
    const std::lock_guard lock(mutex_);
    running_ = std::move(running);
}

std::vector<std::string> SimulatedAppBundles::registryQueries() const {
    const std::lock_guard lock(mutex_);
    return queries_;
}

std::vector<std::int32_t> SimulatedAppBundles::terminated() const {
    const std::lock_guard lock(mutex_);
    return terminated_;
}

} // namespace corvella::host
