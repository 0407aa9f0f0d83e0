/*
 * Sends signals to processes, asks applications to quit and works out when a process started. The
 * sending methods share one helper that checks the id and turns a failed kill into an error with
 * text. A polite quit goes through the windows first and falls back to a signal only when no close
 * request was accepted.
 */
#include "Host/Linux/Processes/LinuxProcessSignals.h"

#include "CorvellaCore/System/KernelText.h"
#include "CorvellaCore/System/ProcessFiles.h"
#include "Host/Linux/Files/KernelFile.h"
#include "Host/Linux/X11/LinuxEwmhWindows.h"

#include <cerrno>
#include <csignal>
#include <limits>
#include <string>

#include <signal.h>
#include <unistd.h>

namespace corvella::host {

namespace {

// Process ids the kernel can hand out; anything else (0, negatives, which kill(2) takes as
// process groups) is never signalled.
bool isProcessId(std::int64_t pid) {
    // The upper bound protects the later cast: with a 32-bit pid_t, 4294967297 would become 1 and
    // the signal would reach another process.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max();
}

std::optional<std::uint64_t> bootSeconds(const std::filesystem::path& root) {
    const std::optional<std::string> text = KernelFile::read(root / "proc/stat");
    if (!text)
        return std::nullopt;
    // The leading newline ties the match to the start of a line. The value begins 7 characters on,
    // the length of the searched text, and runs to the next newline or the end of the file.
    const std::size_t at = text->find("\nbtime ");
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t start = at + 7;
    const std::size_t end = text->find('\n', start);
    const std::optional<std::int64_t> seconds =
        KernelText::integer(std::string_view(*text).substr(start, end == std::string::npos ? end : end - start));
    if (!seconds || *seconds < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*seconds);
}

// Sends `signal` to `pid`; `tried` names what it was for in the failure's text.
Done<std::error_code> signalled(std::int64_t pid, int signal, const std::string& tried) {
    if (!isProcessId(pid))
        return fileFailure(ESRCH, tried);
    if (::kill(static_cast<pid_t>(pid), signal) != 0) {
        // errno is kept at once, before building the failure can change it.
        const int error = errno;
        return fileFailure(error, tried);
    }
    return done;
}

} // namespace

LinuxProcessSignals::LinuxProcessSignals(std::filesystem::path root, GnomeShellWindows shell)
    : root_(std::move(root)), shell_(shell) {
    const long ticks = ::sysconf(_SC_CLK_TCK);
    ticksPerSecond_ = ticks > 0 ? static_cast<std::uint64_t>(ticks) : 100;
}

LinuxProcessSignals::~LinuxProcessSignals() = default;

std::optional<std::uint64_t> LinuxProcessSignals::startTimeMicros(std::int32_t pid) const {
    if (!isProcessId(pid))
        return std::nullopt;
    const std::optional<std::string> stat = KernelFile::read(root_ / "proc" / std::to_string(pid) / "stat");
    if (!stat)
        return std::nullopt;
    const std::optional<std::uint64_t> ticks = ProcessFiles::startTicks(*stat);
    const std::optional<std::uint64_t> boot = bootSeconds(root_);
    if (!ticks || !boot)
        return std::nullopt;
    // With a boot time of 1700000000 s and 12345 ticks at 100 a second, the process started 123.45
    // s after boot, which gives 1700000123450000.
    return *boot * 1'000'000 + ProcessFiles::nanoseconds(*ticks, ticksPerSecond_) / 1000;
}

bool LinuxProcessSignals::maySignal(std::int32_t pid) const {
    // Signal 0 delivers nothing and only checks that the process exists and may be signalled; a
    // process of another user that we may not signal gives false.
    return isProcessId(pid) && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

Done<std::error_code> LinuxProcessSignals::send(std::int32_t pid, int signal) {
    return signalled(pid, signal,
                     "sending signal " + std::to_string(signal) + " to process " + std::to_string(pid));
}

Done<std::error_code> LinuxProcessSignals::terminate(std::int64_t pid) {
    const std::string tried = "asking process " + std::to_string(pid) + " to quit";
    if (!isProcessId(pid))
        return fileFailure(ESRCH, tried);
    // Made at the first request to quit and kept for later ones.
    if (!windows_)
        windows_ = std::make_unique<LinuxEwmhWindows>(shell_);
    bool asked = false;
    if (const auto snapshot = windows_->snapshot()) {
        for (const LinuxEwmhWindows::Window& window : snapshot->windows) {
            if (window.pid == pid && !window.isDesktopElement)
                asked = windows_->close(window.id) || asked;
        }
    }
    if (asked)
        return done;
    return signalled(pid, SIGTERM, tried);
}

Done<std::error_code> LinuxProcessSignals::forceTerminate(std::int64_t pid) {
    return signalled(pid, SIGKILL, "stopping process " + std::to_string(pid));
}

} // namespace corvella::host
