#pragma once

#include "Host/ChildProcesses.h"

namespace corvella::host {

// Child processes through posix_spawn, watched and signalled through a pidfd so that a signal can
// never reach another process that later took the same process identifier.
class LinuxChildProcesses final : public ChildProcesses {
public:
    std::shared_ptr<ChildProcess> start(const ProcessLaunch& launch) override;
    std::optional<std::filesystem::path> findExecutable(const std::string& name) const override;
    bool isExecutable(const std::filesystem::path& path) const override;
    std::uint64_t physicalMemory() const override;
    int activeProcessorCount() const override;
};

} // namespace corvella::host
