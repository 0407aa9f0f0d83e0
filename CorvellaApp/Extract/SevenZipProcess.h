#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaCore/Extract/ExtractFailure.h"
#include "CorvellaCore/Extract/SevenZip.h"
#include "Host/ChildProcesses.h"
#include "Host/Paths.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

// Runs the 7-Zip console program once: answers its password prompts, reports its progress and
// hands back its exit status and what it wrote to standard error (the newest 64 KiB of it, with
// every refused-link line and the count of password prompts).
class SevenZipProcess final {
public:
    // Called on a reading thread, never the main thread.
    using Progress = std::function<void(const SevenZipProgress&)>;
    // Asked once per password prompt, on a reading thread; it must not block, and answers through
    // `reply` from any thread whenever the user has decided: a password, or none to give up.
    using Reply = std::function<void(std::optional<std::string>)>;
    using PasswordSource = std::function<void(Reply reply)>;

    struct Outcome {
        std::int32_t status = 0;
        // The newest part of standard error (see SevenZipErrorLog), decoded as UTF-8.
        std::string errors;
        // How many password prompts 7-Zip made.
        std::size_t passwordPrompts = 0;
        // Every line of standard error that tells of a refused link, as 7-Zip wrote it.
        std::string refusedLinks;
        bool operator==(const Outcome&) const = default;
    };

    // Why a run did not come to its end: `cancelled` when it was stopped (a declined password
    // included), `other` with its text when the program could not be started or was given a
    // password that cannot be typed to it (7-Zip reads one line, so a line break would cut it), and
    // with the system's words when a pipe for the run could not be made.
    static constexpr std::string_view unusablePassword =
        "The password contains a line break, which 7-Zip cannot accept.";

    // Prepares the run. Where bubblewrap can confine the program, it may read only the system,
    // its own folder, `readable` and the open `readableFiles` (each at its path), and write only
    // `writable`; elsewhere it runs unconfined, reads the files by their paths, and the log says
    // so. A given standard input or output pipe replaces the runner's own. The services of `system`
    // start the program, watch it and outlive the run; the open files stay open until it has started.
    SevenZipProcess(const ExtractServices& system, std::vector<std::string> arguments,
                    std::vector<std::string> readable, std::optional<std::string> writable,
                    std::shared_ptr<host::Pipe> standardInput = nullptr,
                    std::shared_ptr<host::Pipe> standardOutput = nullptr,
                    std::vector<host::ReadableDescriptor> readableFiles = {});
    ~SevenZipProcess();
    SevenZipProcess(const SevenZipProcess&) = delete;
    SevenZipProcess& operator=(const SevenZipProcess&) = delete;

    // Starts the program and blocks until it has ended and all its output was read; fails as told
    // above (the launch error's text, `cancelled`, the unusable password, or a pipe not made). Call it once,
    // off the main thread; a stop requested through `stop` ends the run like `stop()`. One requested through
    // `kill` ends it at once, where nothing the program would still do is worth waiting for (it is filling
    // the disk): standard input is closed and the program's whole process group gets SIGKILL now, which takes
    // a confined program's sandbox down with it, and once more 2 s later for what bubblewrap was still
    // setting up.
    ExtractExpected<Outcome> run(const Progress& progress, const PasswordSource& password,
                                 std::stop_token stop = {}, std::stop_token kill = {});
    // Ends the run early: closes standard input, sends SIGTERM, and SIGKILL 2 s later when the
    // program is still running (sent by the run itself, which needs no main thread for it). Safe
    // from any thread, at any time, more than once.
    void stop();

    // Has the one check of whether bubblewrap can confine 7-Zip here made now, off this thread,
    // unless it was made already: the first run then need not wait for it. Runs made before it
    // has its answer wait for it.
    static void prepareConfinement(host::ChildProcesses& processes);

    // The program that runs: the bundle's helper when there is one, else the first of
    // SevenZip::programNames on the search path. Every user of 7-Zip in the program asks here.
    static std::filesystem::path helperPath(host::Paths& paths, host::ChildProcesses& processes);
    // What is started: the executable and its arguments.
    const std::filesystem::path& executable() const { return executable_; }
    const std::vector<std::string>& launchArguments() const { return launchArguments_; }

    static constexpr double killDelay = 2.0;

private:
    struct State;
    void answerPrompts(std::size_t prompts, const PasswordSource& password);

    ExtractServices system_;
    std::filesystem::path executable_;
    std::vector<std::string> launchArguments_;
    std::vector<int> inherited_;
    // Where the confinement has the program wait until it is sure to end with this process.
    std::shared_ptr<host::StartGate> gate_;
    std::shared_ptr<host::Pipe> givenInput_;
    std::shared_ptr<host::Pipe> givenOutput_;
    std::shared_ptr<State> state_;
};

} // namespace corvella
