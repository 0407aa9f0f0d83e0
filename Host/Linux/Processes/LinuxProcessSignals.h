#pragma once

#include "Host/Linux/Shell/GnomeShellWindows.h"
#include "Host/ProcessSignals.h"

#include <filesystem>
#include <memory>

namespace corvella::host {

class LinuxEwmhWindows;

// Signals through kill(2). A process's start time is the boot time (btime of /proc/stat) plus field
// 22 of /proc/<pid>/stat, in microseconds. An application is asked to quit by asking the window
// manager to close each of its windows (_NET_CLOSE_WINDOW on X11), so that it may ask to save its
// work; a process without windows the window manager knows of (or any process without an X11
// display) is sent SIGTERM instead. Force quitting sends SIGKILL.
class LinuxProcessSignals final : public ProcessSignals {
public:
    // `root` is where /proc is found: "/" on a running system, a made-up tree in tests.
    explicit LinuxProcessSignals(std::filesystem::path root = "/", GnomeShellWindows shell = {});
    ~LinuxProcessSignals() override;

    std::optional<std::uint64_t> startTimeMicros(std::int32_t pid) const override;
    bool maySignal(std::int32_t pid) const override;
    Done<std::error_code> send(std::int32_t pid, int signal) override;
    Done<std::error_code> terminate(std::int64_t pid) override;
    Done<std::error_code> forceTerminate(std::int64_t pid) override;

private:
    std::filesystem::path root_;
    std::uint64_t ticksPerSecond_;
    GnomeShellWindows shell_;
    std::unique_ptr<LinuxEwmhWindows> windows_;
};

} // namespace corvella::host
