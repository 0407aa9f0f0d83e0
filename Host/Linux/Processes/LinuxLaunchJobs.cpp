/*
 * Runs the job control tool with a time limit and answers questions about processes from the proc
 * folder. A launch passes the tool's output through a pipe to a reader thread, while the calling
 * thread waits for the end, kills the tool if it is late, and joins the reader before it uses the
 * bytes. The process queries keep no state: each call reads the proc folder anew and gives no
 * value for whatever it cannot read or parse.
 */
#include "Host/Linux/Processes/LinuxLaunchJobs.h"

#include <QString>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <future>
#include <limits>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace corvella::host {

LinuxLaunchJobs::LinuxLaunchJobs(ChildProcesses& processes, std::string toolPath, std::string procRoot,
                                 double timeLimit)
    : processes_(processes), toolPath_(std::move(toolPath)), procRoot_(std::move(procRoot)), timeLimit_(timeLimit) {}

Expected<LaunchJobs::Run, LaunchJobs::Failure> LinuxLaunchJobs::launchctl(const std::vector<std::string>& arguments) {
    if (!processes_.isExecutable(toolPath_))
        return Failed<Failure>{Failure::noTool, "no job control tool at " + toolPath_};
    auto made = Pipe::make();
    if (!made)
        return Failed<Failure>{Failure::notStarted, made.text()};
    const std::shared_ptr<Pipe> output = std::move(*made);
    auto started = processes_.start(ProcessLaunch{toolPath_, arguments, -1, output->writeEnd(), -1, true});
    if (!started)
        return Failed<Failure>{Failure::notStarted, started.text()};
    const std::shared_ptr<ChildProcess> child = std::move(*started);
    // The child holds its own copy of the write end. Were ours left open, the reader would never
    // see the end of the output.
    output->closeWrite();
    // The reader ends when the tool closes its output, also when it is killed.
    std::string bytes;
    std::promise<void> drained;
    std::future<void> drainedFuture = drained.get_future();
    // Reading goes on beside the wait, because a tool that fills the pipe would otherwise block on
    // its write and run into the time limit.
    std::thread reader([&] {
        char buffer[65536];
        while (true) {
            const auto count = output->read(buffer, sizeof buffer);
            if (count <= 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(count));
        }
        drained.set_value();
    });
    const bool ended = child->waitForEnd(timeLimit_);
    if (!ended)
        child->kill();
    // Reached on both paths, so a killed child is waited for as well before the failure is
    // returned.
    const int status = child->waitForExit();
    // What the tool wrote before it ended is still in the pipe: read it to the end before closing
    // our side, unless something the tool left behind holds the pipe open.
    if (ended)
        drainedFuture.wait_for(std::chrono::seconds(1));
    output->closeRead();
    // `bytes` belongs to the reader until this join; only after it may this thread read them.
    reader.join();
    if (!ended)
        return Failed<Failure>{Failure::timedOut, "the job control tool was killed past its time limit"};
    // The trip through QString replaces bytes that are not valid UTF-8, so the text returned is
    // always valid UTF-8.
    return Run{status, QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString()};
}

// Looks at the entry itself, so a link whose target is missing still counts as there. Errors other
// than a missing entry or a parent that is no folder, such as a denied search, do not count as
// gone.
bool LinuxLaunchJobs::isGone(const std::string& path) const {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0)
        return false;
    return errno == ENOENT || errno == ENOTDIR;
}

std::uint32_t LinuxLaunchJobs::realUserID() const { return getuid(); }

std::optional<std::int64_t> LinuxLaunchJobs::physicalFootprint(std::int32_t pid) const {
    std::ifstream status(procRoot_ + "/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (!line.starts_with("VmRSS:"))
            continue;
        // "VmRSS:" then blanks, the number of KiB and " kB".
        const std::size_t digits = line.find_first_not_of(" \t", 6);
        if (digits == std::string::npos)
            return std::nullopt;
        std::int64_t kibibytes = 0;
        const char* end = line.data() + line.size();
        const auto [stop, error] = std::from_chars(line.data() + digits, end, kibibytes);
        // The bound is tested before the multiplication, which could otherwise overflow. "VmRSS:
        // 2048 kB" passes and gives 2048 * 1024 = 2097152 bytes.
        if (error != std::errc() || stop == line.data() + digits || kibibytes < 0 ||
            kibibytes > std::numeric_limits<std::int64_t>::max() / 1024)
            return std::nullopt;
        return kibibytes * 1024;
    }
    return std::nullopt;
}

std::optional<std::int32_t> LinuxLaunchJobs::processRunning(const std::string& path) const {
    if (!path.starts_with("/"))
        return std::nullopt;
    DIR* folder = opendir(procRoot_.c_str());
    if (!folder)
        return std::nullopt;
    std::optional<std::int32_t> found;
    while (const dirent* entry = readdir(folder)) {
        std::int32_t pid = 0;
        const std::string_view name(entry->d_name);
        const auto [stop, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // The whole name must be a positive number, which passes over entries such as "self" and
        // "meminfo".
        if (error != std::errc() || stop != name.data() + name.size() || pid <= 0)
            continue;
        const std::string process = procRoot_ + "/" + std::string(name);
        struct stat info {};
        if (stat(process.c_str(), &info) != 0 || info.st_uid != getuid())
            continue;
        char target[4096];
        const auto length = readlink((process + "/exe").c_str(), target, sizeof target);
        // readlink cuts a long target without an error, so a result that fills the buffer may be
        // incomplete and is not compared.
        if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target)
            continue;
        if (std::string_view(target, static_cast<std::size_t>(length)) == path) {
            found = pid;
            break;
        }
    }
    closedir(folder);
    return found;
}

} // namespace corvella::host
