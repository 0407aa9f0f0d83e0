/*
 * Keeps attributes in a map keyed by device and inode, so hard links to one file share them.
 * `unsupported` is checked first, then `onFileSystem`, which sends reads and writes to the Linux
 * binding; otherwise the path is turned into an identity and the map is used under `mutex_`.
 */
#include "Host/Simulated/SimulatedExtendedAttributes.h"

#include <cerrno>
#include <sys/stat.h>

namespace corvella::host {

// Absent when the stat call fails, as for a missing path. Without `followLinks`, a symbolic link
// yields its own identity rather than its target's.
std::optional<SimulatedExtendedAttributes::Identity>
SimulatedExtendedAttributes::identity(const std::filesystem::path& path, bool followLinks) {
    struct stat status {};
    const int result = followLinks ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
    if (result != 0)
        return std::nullopt;
    return Identity{static_cast<unsigned long long>(status.st_dev),
                    static_cast<unsigned long long>(status.st_ino)};
}

std::optional<std::string> SimulatedExtendedAttributes::value(const std::filesystem::path& path,
                                                              std::string_view name, bool followLinks) const {
    if (unsupported)
        return std::nullopt;
    if (onFileSystem)
        return real_.value(path, name, followLinks);
    const auto key = identity(path, followLinks);
    if (!key)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    auto entry = values_.find(*key);
    if (entry == values_.end())
        return std::nullopt;
    auto found = entry->second.find(std::string(name));
    // An empty value reads as absent: after setting `a` to an empty string, this returns nothing,
    // though `attributes` still lists `a`.
    if (found == entry->second.end() || found->second.empty())
        return std::nullopt;
    return found->second;
}

Done<std::error_code> SimulatedExtendedAttributes::setValue(const std::filesystem::path& path,
                                                            std::string_view name, std::string_view value) {
    const std::string tried = "setting the attribute " + std::string(name) + " of " + path.string();
    if (unsupported)
        return fileFailure(ENOTSUP, tried);
    if (onFileSystem)
        return real_.setValue(path, name, value);
    // Writes to a link itself, so a later read that follows the link looks at the target's
    // attributes instead.
    const auto key = identity(path, false);
    if (!key)
        return fileFailure(ENOENT, tried);
    std::lock_guard lock(mutex_);
    values_[*key][std::string(name)] = std::string(value);
    return done;
}

std::map<std::string, std::string>
SimulatedExtendedAttributes::attributes(const std::filesystem::path& path) const {
    const auto key = identity(path, false);
    if (!key)
        return {};
    std::lock_guard lock(mutex_);
    auto entry = values_.find(*key);
    return entry == values_.end() ? std::map<std::string, std::string>{} : entry->second;
}

} // namespace corvella::host
