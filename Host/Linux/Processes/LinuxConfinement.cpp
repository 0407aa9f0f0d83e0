#include "Host/Linux/Processes/LinuxConfinement.h"

#include "CorvellaCore/Extract/SevenZip.h"

#include <future>
#include <map>
#include <mutex>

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

// Whether bubblewrap at `launcher` can make its namespaces on this machine (some containers forbid
// them): a confined run of `true` tells. Asked once per launcher for the life of the process, on a
// thread of its own, so that whoever knows early that a confined program will run can have it
// asked then.
std::shared_future<bool> confinementCheck(const fs::path& launcher, ChildProcesses& processes) {
    static std::mutex mutex;
    static std::map<fs::path, std::shared_future<bool>> answers;
    std::lock_guard lock(mutex);
    if (const auto known = answers.find(launcher); known != answers.end())
        return known->second;
    std::shared_future<bool> answer;
    if (const auto probe = processes.findExecutable("true")) {
        const std::string program = canonicalOrSelf(*probe).string();
        std::vector<std::string> arguments =
            SevenZip::confinementArguments(program, systemEntries(), {}, std::nullopt);
        arguments.push_back(program);
        answer = std::async(std::launch::async, [&processes, launch = ProcessLaunch{launcher, arguments}] {
                     // Bubblewrap that cannot even be started cannot confine anything.
                     const auto started = processes.start(launch);
                     return started && (*started)->waitForExit() == 0;
                 }).share();
    } else {
        std::promise<bool> none;
        none.set_value(false);
        answer = none.get_future().share();
    }
    answers.emplace(launcher, answer);
    return answer;
}

} // namespace

void LinuxConfinement::prepare() {
    if (const auto launcher = processes_.findExecutable("bwrap"))
        confinementCheck(*launcher, processes_);
}

Expected<ProcessLaunch, ConfinementRefusal>
LinuxConfinement::confined(const fs::path& program, const std::vector<std::string>& arguments,
                           const Confinement& confinement) {
    const auto launcher = processes_.findExecutable("bwrap");
    if (!launcher)
        return ChildProcesses::refusal(ConfinementRefusal::missing);
    if (!confinementCheck(*launcher, processes_).get())
        return ChildProcesses::refusal(ConfinementRefusal::notPermitted);
    // Bubblewrap binds the program's own folder: it must be the real one, not a link to it.
    const std::string real = canonicalOrSelf(program).string();
    ProcessLaunch launch;
    launch.executable = *launcher;
    std::vector<std::pair<int, std::string>> files;
    for (const ReadableDescriptor& file : confinement.readableFiles) {
        files.emplace_back(file.descriptor, file.path);
        launch.inherited.push_back(file.descriptor);
    }
    launch.arguments = SevenZip::confinementArguments(real, systemEntries(), confinement.readable,
                                                      confinement.writable, files);
    launch.arguments.push_back(real);
    launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
    return launch;
}

} // namespace corvella::host
