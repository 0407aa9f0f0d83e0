#pragma once

#include <sys/xattr.h>

#include <filesystem>
#include <set>
#include <string>

namespace corvella::test {

// The extended-attribute names the file system holds for the entry itself (not a link's target),
// as Linux spells them.
inline std::set<std::string> linuxAttributeNames(const std::filesystem::path& path) {
    std::string buffer(65536, '\0');
    const ssize_t size = ::llistxattr(path.c_str(), buffer.data(), buffer.size());
    std::set<std::string> names;
    for (std::size_t at = 0; size > 0 && at < static_cast<std::size_t>(size);) {
        const std::string name(buffer.c_str() + at);
        names.insert(name);
        at += name.size() + 1;
    }
    return names;
}

} // namespace corvella::test
