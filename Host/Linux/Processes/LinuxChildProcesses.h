#pragma once

#include "Host/ChildProcesses.h"
#include "Host/Linux/Processes/LinuxConfinement.h"

namespace corvella::host {

// Child processes through posix_spawn, watched and signalled through a pidfd so that a signal can
// never reach another process that later took the same process identifier; confined by
// bubblewrap where it can make its namespaces (see LinuxConfinement).
class LinuxChildProcesses final : public ChildProcesses {
public:
    Expected<std::shared_ptr<ChildProcess>, std::error_code> start(const ProcessLaunch& launch) override;
    std::optional<std::filesystem::path> findExecutable(const std::string& name) const override;
    bool isExecutable(const std::filesystem::path& path) const override;
    std::uint64_t physicalMemory() const override;
    int activeProcessorCount() const override;
    void prepareConfinement() override { confinement_.prepare(); }
    Expected<ProcessLaunch, ConfinementRefusal> confined(const std::filesystem::path& program,
                                                             const std::vector<std::string>& arguments,
                                                             const Confinement& confinement) override {
        return confinement_.confined(program, arguments, confinement);
    }

private:
    Expected<std::shared_ptr<ChildProcess>, std::error_code> startUngated(const ProcessLaunch& launch);

    // It waits, as it ends, for a check of bubblewrap still running through this object.
    LinuxConfinement confinement_{*this};
};

} // namespace corvella::host
