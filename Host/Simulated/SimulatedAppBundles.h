#pragma once

#include "Host/AppBundles.h"

#include <map>
#include <mutex>

namespace corvella::host {

// Bundles for tests: property lists are read from the real (temporary) files; the registry, last
// uses and running processes are what the test sets; every quit request is recorded.
class SimulatedAppBundles final : public AppBundles {
public:
    std::optional<PropertyValue::Dictionary> readPropertyList(const std::string& path) const override;
    std::vector<std::string> applicationPaths(const std::string& bundleID) const override;
    std::optional<Date> lastUsedDate(const std::string& bundlePath) const override;
    std::vector<RunningBundle> runningBundles() const override;
    Done<std::error_code> terminate(std::int32_t pid) override;

    void registerCopy(const std::string& bundleID, const std::string& path);
    void setLastUsed(const std::string& bundlePath, Date date);
    void setRunning(std::vector<RunningBundle> running);
    std::vector<std::string> registryQueries() const;
    std::vector<std::int32_t> terminated() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::string>> registry_; // lower-cased identifier to paths
    std::map<std::string, Date> lastUsed_;
    std::vector<RunningBundle> running_;
    mutable std::vector<std::string> queries_;
    std::vector<std::int32_t> terminated_;
};

} // namespace corvella::host
