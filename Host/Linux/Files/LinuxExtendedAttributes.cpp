#include "Host/Linux/Files/LinuxExtendedAttributes.h"

#include <cerrno>
#include <sys/xattr.h>

namespace corvella::host {

std::string LinuxExtendedAttributes::linuxName(std::string_view name) {
    // Every name, whatever it begins with, goes below "user.": names also come from archives
    // (AppleDouble companions), and "system.posix_acl_access" or "trusted.*" passed through as they
    // stand would change who may open a file or, for root, write privileged attributes.
    return std::string(userNamespace) + std::string(name);
}

std::optional<std::string> LinuxExtendedAttributes::value(const std::filesystem::path& path,
                                                          std::string_view name, bool followLinks) const {
    const std::string attribute = linuxName(name);
    const auto get = followLinks ? ::getxattr : ::lgetxattr;
    const ssize_t size = get(path.c_str(), attribute.c_str(), nullptr, 0);
    if (size <= 0)
        return std::nullopt;
    std::string buffer(static_cast<std::size_t>(size), '\0');
    const ssize_t read = get(path.c_str(), attribute.c_str(), buffer.data(), buffer.size());
    if (read != size)
        return std::nullopt;
    return buffer;
}

Done<std::error_code> LinuxExtendedAttributes::setValue(const std::filesystem::path& path,
                                                        std::string_view name, std::string_view value) {
    const std::string attribute = linuxName(name);
    if (::lsetxattr(path.c_str(), attribute.c_str(), value.data(), value.size(), 0) != 0) {
        const int error = errno;
        return fileFailure(error, "setting the attribute " + attribute + " of " + path.string());
    }
    return done;
}

} // namespace corvella::host
