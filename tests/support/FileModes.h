#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace corvella::test {

// The permission bits of what `path` names (0755, 0600, ...); -1 when it does not exist.
inline int permissionsOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// Sets the process's file-creation mask for one scope, so that files and folders made without
// rights of their own come out as the usual 0644 and 0755.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask = 022) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t old_;
};

} // namespace corvella::test
