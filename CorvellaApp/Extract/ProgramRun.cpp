/*
 * Prepares the launch and pipes of an extracting program and carries a stop to it across threads.
 * `attach` and `stop` meet under the mutex, so whichever comes second sees the other's mark: the
 * stop finds the process, or `attach` returns true and its caller must stop again. A stop that
 * signals sets `terminated`, which wakes the `Watch` thread to kill after the delay; the `Watch`
 * destructor sets `finished` and joins that thread.
 */
#include "CorvellaApp/Extract/ProgramRun.h"

namespace corvella {

host::ProcessLaunch confinedLaunch(host::ChildProcesses& processes, host::Log& log,
                                   const std::filesystem::path& program, std::vector<std::string> arguments,
                                   host::Confinement confinement, const std::string& name) {
    confinement.startsThroughChildProcesses = true;
    auto confined = processes.confined(program, arguments, confinement);
    if (confined)
        return std::move(*confined);
    log.error(host::LogCategory::extract,
              confined.kind() == host::ConfinementRefusal::notPermitted
                  ? "bubblewrap cannot confine " + name + " here; " + name + " runs unconfined"
                  : "bubblewrap is missing; " + name + " runs unconfined");
    return host::ProcessLaunch{.executable = program, .arguments = std::move(arguments)};
}

ExtractExpected<std::shared_ptr<host::Pipe>> runPipe() {
    auto pipe = host::Pipe::make();
    if (!pipe)
        return ExtractFailure::other(pipe.text());
    return std::move(*pipe);
}

void ProgramRun::stop(bool atOnce, const std::function<void()>& beforeSignal) {
    std::shared_ptr<host::ChildProcess> running;
    {
        std::lock_guard lock(mutex);
        stopped = true;
        running = process;
    }
    // Runs even when no process is attached yet, and without the lock held, so the callback may
    // take the mutex itself.
    if (beforeSignal)
        beforeSignal();
    if (!running || !running->isRunning())
        return;
    if (atOnce)
        running->kill();
    else
        running->terminate();
    {
        // Reached only after a process was signalled, so the watch can use `process` without a
        // null check.
        std::lock_guard lock(mutex);
        terminated = true;
    }
    changed.notify_all();
}

bool ProgramRun::attach(std::shared_ptr<host::ChildProcess> running) {
    std::lock_guard lock(mutex);
    process = std::move(running);
    return stopped;
}

bool ProgramRun::isStopped() {
    std::lock_guard lock(mutex);
    return stopped;
}

ProgramRun::Watch::Watch(host::Executor& executor, std::shared_ptr<ProgramRun> run, std::string name,
                         double killDelay)
    : run_(std::move(run)),
      companion_(executor.companion(std::move(name), [run = run_, killDelay](std::stop_token) {
          std::shared_ptr<host::ChildProcess> running;
          {
              std::unique_lock lock(run->mutex);
              run->changed.wait(lock, [&run] { return run->terminated || run->finished; });
              // Both flags may be set by the time this wakes; `terminated` wins, so the kill is
              // sent even if the run is already over.
              if (!run->terminated)
                  return;
              running = run->process;
          }
          running->waitForEnd(killDelay);
          running->kill();
      })) {}

ProgramRun::Watch::~Watch() {
    {
        // Set under the mutex so the watch cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard lock(run_->mutex);
        run_->finished = true;
    }
    run_->changed.notify_all();
    companion_.join();
}

} // namespace corvella
