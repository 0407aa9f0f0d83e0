#pragma once

#include "CorvellaCore/Domain/Expected.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace corvella::host {

// A pipe between this process and a child, or between two children. Both ends are closed on exec
// in every child that is not given them explicitly, and each end is closed at most once.
class Pipe {
public:
    // The system's error ("pipe: ..." for the log) when it has no descriptors left.
    static Expected<std::shared_ptr<Pipe>, std::error_code> make();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    int readEnd() const;
    int writeEnd() const;
    void closeRead();
    void closeWrite();
    // Blocks until bytes arrive; returns how many were read, 0 at end of file, -1 on an error.
    std::ptrdiff_t read(char* buffer, std::size_t size);
    // Writes all of `bytes` to the write end; false when it is closed or the reader went away.
    bool write(std::string_view bytes);

private:
    Pipe(int readEnd, int writeEnd) : readEnd_(readEnd), writeEnd_(writeEnd) {}
    mutable std::mutex mutex_;
    int readEnd_;
    int writeEnd_;
};

// What to start: the program, its arguments (without the program name), its standard streams
// (descriptors of this process, or -1 for /dev/null) and whether it leads a new session without a
// controlling terminal, so that it asks its questions on its standard streams.
// Two pipes through which a child waits, before it runs its program, until the process that
// started it lets it go: the child writes a byte at the ready pipe, then reads one at the go pipe.
// The child's ends are kept open in the child under their own numbers; the ends of this process
// answer. Every end is closed when the gate goes.
struct StartGate {
    int readyRead = -1;
    int readyWrite = -1;
    int goRead = -1;
    int goWrite = -1;
    // Whether a start has passed through it: a gate lets one child through, once.
    bool used = false;

    StartGate() = default;
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;
    ~StartGate();
    // Closes one end and forgets it.
    static void close(int& descriptor);
};

struct ProcessLaunch {
    std::filesystem::path executable;
    std::vector<std::string> arguments;
    int standardInput = -1;
    int standardOutput = -1;
    int standardError = -1;
    bool newSession = true;
    // Variables set for the child ("NAME=value"), in place of any it would inherit by those names.
    std::vector<std::string> environment = {};
    // Descriptors of this process the child keeps open under the same numbers (every other one is
    // closed on exec).
    std::vector<int> inherited = {};
    // The child is killed when the thread that started it ends, with its process above all: for a
    // helper whose work is only this process's (an unpacker), never for a program the user runs.
    // The thread that starts such a child outlives it (it waits for it, or is a lasting one).
    bool endsWithParent = false;
    // Where set, the child waits at this gate until `ChildProcesses::start` lets it go, which that
    // does, and returns, once the child has reported that it is ready: a confined child whose
    // confinement sets its end with this process only late in its own setup is let go only once
    // it is sure to end with this process. The launch starts once.
    std::shared_ptr<StartGate> gate = {};
};

// A file this process has open that a confined child may read, seen at `path` inside its
// confinement: the very file that was opened, whatever stands at its name by the time it starts.
struct ReadableDescriptor {
    int descriptor = -1;
    std::string path;

    bool operator==(const ReadableDescriptor&) const = default;
};

// Where a confined child may read and write. Besides what is named here it reads only the
// system's own folders and its program's folder; it has no network, and process, IPC and host-name
// namespaces of its own.
struct Confinement {
    // Absolute paths it may read.
    std::vector<std::string> readable;
    // The one absolute path it may write, if any.
    std::optional<std::string> writable;
    // Open files it may read, each at its path. A file removed since it was opened cannot be
    // shown at any path: the confined launch then fails to start the program.
    std::vector<ReadableDescriptor> readableFiles = {};
    // The launch is started through `ChildProcesses::start`, which lets the confined program run
    // only once its confinement is sure to end with this process (`ProcessLaunch::gate`); a launch
    // whose executable and arguments are run by other means leaves this unset.
    bool startsThroughChildProcesses = false;

    bool operator==(const Confinement&) const = default;
};

// Why a child cannot be confined on this machine.
enum class ConfinementRefusal {
    missing,      // the machine has nothing to confine a child with
    notPermitted, // it has, but may not make its namespaces here (as in some containers)
};

// A started child process.
class ChildProcess {
public:
    virtual ~ChildProcess() = default;
    virtual int pid() const = 0;
    // Blocks until the child has ended and returns its exit status, or 128 + the signal that ended it.
    virtual int waitForExit() = 0;
    virtual bool isRunning() const = 0;
    // Sends the terminate request (SIGTERM); nothing when the child has ended. A child that leads
    // a new session gets it for its whole process group, which still counts what the child
    // started after the child itself ended, until `waitForExit` has collected it.
    virtual void terminate() = 0;
    // Ends the child at once (SIGKILL), and its group like `terminate`; nothing when it has ended
    // and was collected.
    virtual void kill() = 0;
    // Blocks until the child has ended or `seconds` have passed, whichever comes first, without
    // collecting its exit status (`waitForExit` still does); true when it has ended.
    virtual bool waitForEnd(double seconds) = 0;
};

// Child processes and the machine they run on.
class ChildProcesses {
public:
    virtual ~ChildProcesses() = default;
    // Starts a child; the system's error when it cannot be started, with a text for the log that
    // names the executable ("/usr/bin/7zz: No such file or directory").
    virtual Expected<std::shared_ptr<ChildProcess>, std::error_code> start(const ProcessLaunch& launch) = 0;
    // The executable that `name` finds on the search path, if any.
    virtual std::optional<std::filesystem::path> findExecutable(const std::string& name) const = 0;
    virtual bool isExecutable(const std::filesystem::path& path) const = 0;
    virtual std::uint64_t physicalMemory() const = 0;
    virtual int activeProcessorCount() const = 0;

    // Has the one check of whether children can be confined here made now, off this thread,
    // unless it was made already: the first confined launch then need not wait for it.
    virtual void prepareConfinement() {}
    // The launch that runs `program` with `arguments` confined as `confinement` says; its
    // standard streams and session are the caller's to set. Or why this machine cannot confine
    // it, and the caller decides whether it runs unconfined. Waits for the check of
    // `prepareConfinement` when it has no answer yet.
    virtual Expected<ProcessLaunch, ConfinementRefusal> confined(const std::filesystem::path& program,
                                                                 const std::vector<std::string>& arguments,
                                                                 const Confinement& confinement) {
        (void)program;
        (void)arguments;
        (void)confinement;
        return refusal(ConfinementRefusal::missing);
    }

    // The refusal with its words for the log.
    static Failed<ConfinementRefusal> refusal(ConfinementRefusal kind) {
        return {kind, kind == ConfinementRefusal::missing
                          ? "the machine has nothing to confine a child with"
                          : "the machine may not make a confined child's namespaces here"};
    }
};

} // namespace corvella::host
