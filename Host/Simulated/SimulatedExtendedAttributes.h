#pragma once

#include "Host/ExtendedAttributes.h"
#include "Host/Linux/Files/LinuxExtendedAttributes.h"

#include <map>
#include <mutex>
#include <utility>

namespace corvella::host {

// Attributes kept in memory, attached to the file's identity (device and inode) so that they
// travel with it when it is moved, whatever the test's file system supports.
class SimulatedExtendedAttributes final : public ExtendedAttributes {
public:
    std::optional<std::string> value(const std::filesystem::path& path, std::string_view name,
                                     bool followLinks) const override;
    Done<std::error_code> setValue(const std::filesystem::path& path, std::string_view name,
                                   std::string_view value) override;

    // Every attribute of the entry itself (links not followed).
    std::map<std::string, std::string> attributes(const std::filesystem::path& path) const;
    // When true, every request is refused, as on a file system without attributes.
    bool unsupported = false;
    // When true, requests go to the real file system through the Linux binding instead, for tests
    // of the names actually written there (`attributes` then sees nothing).
    bool onFileSystem = false;

private:
    using Identity = std::pair<unsigned long long, unsigned long long>;
    static std::optional<Identity> identity(const std::filesystem::path& path, bool followLinks);

    LinuxExtendedAttributes real_;
    mutable std::mutex mutex_;
    std::map<Identity, std::map<std::string, std::string>> values_;
};

} // namespace corvella::host
