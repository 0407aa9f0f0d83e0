#include "CorvellaApp/Cleanup/Junk/FileManagerTrash.h"

#include <system_error>

namespace corvella {

FileManagerTrash::FileManagerTrash(host::ChildProcesses& processes, double timeLimit)
    : processes_(processes), timeLimit_(timeLimit) {}

bool FileManagerTrash::empty() {
    const std::optional<std::filesystem::path> gio = processes_.findExecutable("gio");
    if (!gio)
        return false;
    const auto started = processes_.start(host::ProcessLaunch{*gio, {"trash", "--empty"}});
    if (!started)
        return false;
    const std::shared_ptr<host::ChildProcess>& child = *started;
    if (!child->waitForEnd(timeLimit_)) {
        // A request left hanging (a prompt nobody answers) must not keep the clean busy forever.
        child->terminate();
        if (!child->waitForEnd(2.0))
            child->kill();
        child->waitForExit();
        return false;
    }
    return child->waitForExit() == 0;
}

} // namespace corvella
