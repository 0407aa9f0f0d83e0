#pragma once

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace corvella::bench {

// How many processes /proc lists now.
inline std::size_t processesListed() {
    std::size_t count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
            ++count;
    }
    return count;
}

// Children that sleep until they are no longer needed (or until the benchmark dies), so the process
// table is as large as a run asks. A child only sets its death signal and pauses, which is safe
// after a fork from a program with threads.
class SleepingProcesses {
public:
    SleepingProcesses() = default;
    explicit SleepingProcesses(int count) {
        for (int i = 0; i < count && start(); ++i) {
        }
    }
    SleepingProcesses(const SleepingProcesses&) = delete;
    SleepingProcesses& operator=(const SleepingProcesses&) = delete;
    ~SleepingProcesses() {
        for (const pid_t pid : children_)
            ::kill(pid, SIGKILL);
        for (const pid_t pid : children_)
            ::waitpid(pid, nullptr, 0);
    }

    // Starts or stops children until /proc lists `wanted` processes (as near as this program's own
    // children allow).
    void fillTo(std::size_t wanted) {
        std::size_t listed = processesListed();
        while (listed > wanted && !children_.empty()) {
            ::kill(children_.back(), SIGKILL);
            ::waitpid(children_.back(), nullptr, 0);
            children_.pop_back();
            --listed;
        }
        for (; listed < wanted && start(); ++listed) {
        }
    }

    std::size_t size() const { return children_.size(); }

private:
    bool start() {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (;;)
                ::pause();
        }
        if (pid < 0)
            return false;
        children_.push_back(pid);
        return true;
    }

    std::vector<pid_t> children_;
};

} // namespace corvella::bench
