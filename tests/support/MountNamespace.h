#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace corvella::test {

// How a scenario run in a mount namespace of its own ended.
enum class NamespaceRun { passed, failed, unavailable };

namespace mountNamespaceDetail {

inline bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

} // namespace mountNamespaceDetail

// Leaves a scenario that finds it cannot set itself up (a mount the kernel refuses): the run
// counts as unavailable. Only to be called inside `runInOwnMountNamespace`.
[[noreturn]] inline void leaveUnavailable() {
    std::fflush(nullptr);
    ::_exit(77);
}

// Mounts a fresh tmpfs at `folder`, or leaves the scenario as unavailable.
inline void mountTmpfs(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "mode=0755") != 0)
        leaveUnavailable();
}

// Binds the folder `from` at `to`, or leaves the scenario as unavailable.
inline void bindMount(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    if (::mount(from.c_str(), to.c_str(), nullptr, MS_BIND, nullptr) != 0)
        leaveUnavailable();
}

// Runs `scenario` in a forked child with a mount namespace of its own (inside a user namespace of
// its own that maps the user to itself), where it may mount a tmpfs or bind a folder that nobody
// else sees; every mount goes with the child. The child's failed expectations are printed by the
// child itself. Unavailable where the kernel or the container refuses the namespaces.
inline NamespaceRun runInOwnMountNamespace(const std::function<void()>& scenario) {
    std::fflush(nullptr);
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child < 0)
        return NamespaceRun::unavailable;
    if (child == 0) {
        using mountNamespaceDetail::writeText;
        bool entered = ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
        if (entered) {
            writeText("/proc/self/setgroups", "deny");
            entered =
                writeText("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n") &&
                writeText("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
        } else if (uid == 0) {
            entered = ::unshare(CLONE_NEWNS) == 0;
        }
        if (!entered || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            leaveUnavailable();
        scenario();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        return NamespaceRun::unavailable;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? NamespaceRun::passed : NamespaceRun::failed;
}

} // namespace corvella::test
