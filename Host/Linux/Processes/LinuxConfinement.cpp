#include "Host/Linux/Processes/LinuxConfinement.h"

#include "CorvellaCore/Extract/SevenZip.h"

#include <fcntl.h>
#include <unistd.h>

namespace corvella::host {

namespace {

namespace fs = std::filesystem;

fs::path canonicalOrSelf(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? path : resolved;
}

// What this machine's root folder holds of the system, looked at once.
const std::vector<SevenZip::SystemEntry>& systemEntries() {
    static const std::vector<SevenZip::SystemEntry> entries = [] {
        std::vector<SevenZip::SystemEntry> found;
        for (const std::string_view name : SevenZip::systemEntryPaths) {
            const fs::path path(name);
            std::error_code error;
            const auto type = fs::symlink_status(path, error).type();
            if (error)
                continue;
            if (type == fs::file_type::directory) {
                found.push_back({path.native(), std::nullopt});
            } else if (type == fs::file_type::symlink) {
                if (fs::path target = fs::read_symlink(path, error); !error)
                    found.push_back({path.native(), target.native()});
            }
        }
        return found;
    }();
    return entries;
}

} // namespace

LinuxConfinement::~LinuxConfinement() {
    // A check still running uses `processes_`: it ends before this object does.
    std::lock_guard lock(mutex_);
    for (auto& [launcher, answer] : answers_)
        if (answer.valid())
            answer.wait();
}

// Some containers forbid bubblewrap's namespaces: a confined run of `true` tells. It runs on a
// thread of its own, so that whoever knows early that a confined program will run can have it
// asked then.
std::shared_future<bool> LinuxConfinement::check(const fs::path& launcher) {
    std::lock_guard lock(mutex_);
    if (const auto known = answers_.find(launcher); known != answers_.end())
        return known->second;
    std::shared_future<bool> answer;
    if (const auto probe = processes_.findExecutable("true")) {
        const std::string program = canonicalOrSelf(*probe).string();
        ProcessLaunch launch{launcher, SevenZip::confinementArguments(program, systemEntries(), {}, std::nullopt)};
        launch.arguments.push_back(program);
        launch.endsWithParent = true;
        answer = std::async(std::launch::async, [&processes = processes_, launch = std::move(launch)] {
                     // Bubblewrap that cannot even be started cannot confine anything.
                     const auto started = processes.start(launch);
                     return started && (*started)->waitForExit() == 0;
                 }).share();
    } else {
        std::promise<bool> none;
        none.set_value(false);
        answer = none.get_future().share();
    }
    answers_.emplace(launcher, answer);
    return answer;
}

void LinuxConfinement::prepare() {
    if (const auto launcher = processes_.findExecutable("bwrap"))
        check(*launcher);
}

Expected<ProcessLaunch, ConfinementRefusal>
LinuxConfinement::confined(const fs::path& program, const std::vector<std::string>& arguments,
                           const Confinement& confinement) {
    const auto launcher = processes_.findExecutable("bwrap");
    if (!launcher)
        return ChildProcesses::refusal(ConfinementRefusal::missing);
    if (!check(*launcher).get())
        return ChildProcesses::refusal(ConfinementRefusal::notPermitted);
    // Bubblewrap binds the program's own folder: it must be the real one, not a link to it.
    const std::string real = canonicalOrSelf(program).string();
    ProcessLaunch launch;
    launch.executable = *launcher;
    launch.endsWithParent = true;
    std::vector<std::pair<int, std::string>> files;
    for (const ReadableDescriptor& file : confinement.readableFiles) {
        files.emplace_back(file.descriptor, file.path);
        launch.inherited.push_back(file.descriptor);
    }
    std::vector<std::string> command{real};
    std::shared_ptr<StartGate> gate;
    if (confinement.startsThroughChildProcesses) {
        // Bubblewrap has its sandbox end with it only at the end of the sandbox's setup: this
        // process, ended before that, would leave the sandbox to run its program on. So the
        // sandbox's shell reports once it stands there and runs the program only when let go,
        // which the start does once it has heard the report: this process was alive then, so
        // bubblewrap was too, and the sandbox is sure to end with them. Ended before that, it
        // lets nothing go, and the shell ends at the closed pipe.
        // (Where this process has no descriptors left for the pipes, the program runs ungated.)
        gate = std::make_shared<StartGate>();
        int ready[2];
        int go[2];
        if (::pipe2(ready, O_CLOEXEC) == 0) {
            gate->readyRead = ready[0];
            gate->readyWrite = ready[1];
        }
        if (gate->readyRead >= 0 && ::pipe2(go, O_CLOEXEC) == 0) {
            gate->goRead = go[0];
            gate->goWrite = go[1];
        }
    }
    if (gate && gate->goWrite >= 0) {
        launch.inherited.push_back(gate->readyWrite);
        launch.inherited.push_back(gate->goRead);
        const std::string script = "printf r >/proc/self/fd/" + std::to_string(gate->readyWrite) +
                                   " && read -r go </proc/self/fd/" + std::to_string(gate->goRead) +
                                   " && exec \"$@\"";
        command = {"/bin/sh", "-c", script, "sh", real};
        launch.gate = std::move(gate);
    }
    launch.arguments = SevenZip::confinementArguments(real, systemEntries(), confinement.readable,
                                                      confinement.writable, files);
    launch.arguments.insert(launch.arguments.end(), command.begin(), command.end());
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    return launch;
}

} // namespace corvella::host
