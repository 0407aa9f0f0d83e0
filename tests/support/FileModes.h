#pragma once

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// Makes file permissions bind the calling thread for one scope even when it runs as the superuser,
// who otherwise reads and writes every file whatever its mode: the thread's capabilities to
// override them are set aside, and taken up again at the end. Capabilities belong to a thread, so
// other threads keep theirs; what runs on this thread sees a mode 000 file as any user would.
class ScopedPermissionChecks {
public:
    ScopedPermissionChecks() {
        if (::geteuid() != 0 || !get(saved_))
            return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = set(lowered);
    }
    ~ScopedPermissionChecks() {
        if (lowered_)
            set(saved_);
    }
    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

    // Whether permissions now bind this thread: always for another user, and for the superuser
    // when the capabilities could be set aside.
    bool binding() const { return ::geteuid() != 0 || lowered_; }

private:
    static bool get(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool set(__user_cap_data_struct (&data)[2]) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

} // namespace corvella::test
