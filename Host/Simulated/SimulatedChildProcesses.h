#pragma once

#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxConfinement.h"

#include <functional>
#include <map>
#include <mutex>

namespace corvella::host {

// Real child processes, with a record of every launch and a few things a test can script: the
// machine's size, where a program is found (bubblewrap included, which the real confinement then
// uses), a launch that fails, and a child that stands in for the program started.
class SimulatedChildProcesses final : public ChildProcesses {
public:
    Expected<std::shared_ptr<ChildProcess>, std::error_code> start(const ProcessLaunch& launch) override;
    std::optional<std::filesystem::path> findExecutable(const std::string& name) const override;
    bool isExecutable(const std::filesystem::path& path) const override;
    std::uint64_t physicalMemory() const override { return memory; }
    int activeProcessorCount() const override { return processors; }
    void prepareConfinement() override { confinement_.prepare(); }
    Expected<ProcessLaunch, ConfinementRefusal> confined(const std::filesystem::path& program,
                                                             const std::vector<std::string>& arguments,
                                                             const Confinement& confinement) override {
        return confinement_.confined(program, arguments, confinement);
    }

    // Every launch asked for, in order.
    std::vector<ProcessLaunch> launches() const;
    // Makes the next launches fail with this error number (0: launch normally).
    void failLaunchesWith(int error);
    // Where `findExecutable` finds a name; names not listed are looked up on the real search path.
    void placeExecutable(const std::string& name, std::optional<std::filesystem::path> path);
    // Paths `isExecutable` answers for, instead of the real file system.
    void setExecutable(const std::filesystem::path& path, bool executable);
    // Makes the next launches answer with this child instead of starting the program (null: start
    // it). A failure set with `failLaunchesWith` comes first.
    void answerLaunchesWith(std::shared_ptr<ChildProcess> child);
    // A step run before each launch that is not failed or answered, on the launching thread: the
    // world changing just as a program starts (null: none).
    void beforeLaunch(std::function<void(const ProcessLaunch&)> step);

    std::uint64_t memory = 16ull << 30;
    int processors = 4;

private:
    LinuxChildProcesses real_;
    mutable std::mutex mutex_;
    std::vector<ProcessLaunch> launches_;
    int launchError_ = 0;
    std::map<std::string, std::optional<std::filesystem::path>> placed_;
    std::map<std::filesystem::path, bool> executable_;
    std::shared_ptr<ChildProcess> answer_;
    std::function<void(const ProcessLaunch&)> beforeLaunch_;
    // Last, so that it ends first: it waits for a check still running, which starts its program
    // through everything above.
    LinuxConfinement confinement_{*this};
};

} // namespace corvella::host
