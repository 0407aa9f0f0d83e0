#pragma once

#include "CorvellaCore/Extract/ExtractFailure.h"
#include "Host/ChildProcesses.h"
#include "Host/Executor.h"
#include "Host/Log.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvella {

// The launch of an extracting program confined as `confinement` says, or, where this machine
// cannot confine it, of the program itself, with the reason in `log` under its `name`.
host::ProcessLaunch confinedLaunch(host::ChildProcesses& processes, host::Log& log,
                                   const std::filesystem::path& program, std::vector<std::string> arguments,
                                   host::Confinement confinement, const std::string& name);

// A pipe for one run; fails with `other` and the system's words ("pipe: ...") when the system has
// no descriptors left for it, which the extractor reports as the run's failure.
ExtractExpected<std::shared_ptr<host::Pipe>> runPipe();

// The stop of one run of an extracting program (7-Zip, bsdtar), shared by the run, its reading
// threads and the stop requests: a stop asks the program to terminate (or kills it at once), and
// the run's watch kills it, its whole process group with it, `killDelay` seconds after a
// terminate request.
//
// The kill goes to the whole group even when the program itself ended in time: what it started may
// ignore the request and still hold the output pipes, and the run reads them to their end.
// Bubblewrap is such a case: stopped while it sets up, it dies of the request, but the first
// process of its sandbox (the init of a new PID namespace, which no signal but a kill reaches from
// outside) may not yet have asked to die with it, and waits forever for a parent that is gone.
struct ProgramRun {
    std::mutex mutex;
    std::condition_variable changed;
    std::shared_ptr<host::ChildProcess> process;
    bool stopped = false;
    // The terminate request went out; the watch kills the program after the delay.
    bool terminated = false;
    // The run is over; its watch ends.
    bool finished = false;

    // Notes the stop, runs `beforeSignal` (outside the lock), then signals the program if it runs.
    void stop(bool atOnce, const std::function<void()>& beforeSignal = {});
    // Notes the run's program; whether a stop came before it.
    bool attach(std::shared_ptr<host::ChildProcess> running);
    bool isStopped();

    // The watch beside a run, on a companion thread of `executor`, so the kill comes even when
    // the main thread is busy or blocked; it ends with the run when this goes.
    class Watch {
    public:
        Watch(host::Executor& executor, std::shared_ptr<ProgramRun> run, std::string name, double killDelay);
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        std::shared_ptr<ProgramRun> run_;
        host::Companion companion_;
    };
};

} // namespace corvella
