#include "CorvellaApp/Extract/SevenZipProcess.h"

#include "CorvellaApp/Extract/ProgramRun.h"
#include "CorvellaCore/Extract/SevenZip.h"
#include "CorvellaCore/Extract/SevenZipErrorLog.h"
#include "Host/ChildProcesses.h"
#include "Host/Executor.h"
#include "Host/FileTree.h"
#include "Host/Log.h"
#include "Host/Paths.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace corvella {

namespace {

// Reads a pipe to its end, handing over each chunk.
template <typename Handler> void drain(host::Pipe& pipe, Handler&& handle) {
    std::array<char, 16384> buffer;
    while (true) {
        const auto count = pipe.read(buffer.data(), buffer.size());
        if (count <= 0)
            return;
        handle(std::string(buffer.data(), static_cast<std::size_t>(count)));
    }
}

} // namespace

// Shared by the run, the reading threads, password replies and `stop()`; replies may arrive after
// the runner is gone, so they hold it too.
struct SevenZipProcess::State : ProgramRun {
    SevenZipErrorLog errors;
    std::size_t answered = 0;
    bool unusablePassword = false;
    std::shared_ptr<host::Pipe> input;
    std::shared_ptr<host::Pipe> output;
    std::shared_ptr<host::Pipe> errorsPipe;
    // Why the run cannot start: a pipe of its own that the system could not make.
    std::optional<Failed<ExtractFailureKind>> unprepared;

    // Makes one of the run's pipes; the first that cannot be made is what the run fails with.
    void make(std::shared_ptr<host::Pipe>& pipe) {
        auto made = runPipe();
        if (made)
            pipe = std::move(*made);
        else if (!unprepared)
            unprepared = made.failure();
    }

    // A stop also ends what 7-Zip reads on its standard input, so a prompt waits no longer.
    void stop(bool atOnce = false) {
        ProgramRun::stop(atOnce, [this] {
            if (input)
                input->closeWrite();
        });
    }
};

std::filesystem::path SevenZipProcess::helperPath(host::Paths& paths, host::ChildProcesses& processes) {
    // A bundle keeps the program in Contents/MacOS and its helpers in Contents/Helpers.
    const std::filesystem::path executable = paths.executablePath();
    const std::filesystem::path folder = executable.parent_path();
    if (folder.filename() == "MacOS" && folder.parent_path().filename() == "Contents") {
        const std::filesystem::path helper = folder.parent_path().parent_path() / "Contents/Helpers/7zz";
        if (processes.isExecutable(helper))
            return helper;
    }
    for (const std::string_view name : SevenZip::programNames)
        if (auto found = processes.findExecutable(std::string(name)))
            return std::move(*found);
    return "/usr/bin/7zz";
}

void SevenZipProcess::prepareConfinement(host::ChildProcesses& processes) {
    processes.prepareConfinement();
}

SevenZipProcess::SevenZipProcess(const ExtractServices& system, std::vector<std::string> arguments,
                                 std::vector<std::string> readable, std::optional<std::string> writable,
                                 std::shared_ptr<host::Pipe> standardInput,
                                 std::shared_ptr<host::Pipe> standardOutput,
                                 std::vector<host::ReadableDescriptor> readableFiles)
    : system_(system), givenInput_(std::move(standardInput)), givenOutput_(std::move(standardOutput)),
      state_(std::make_shared<State>()) {
    state_->make(state_->input);
    state_->make(state_->errorsPipe);
    const std::filesystem::path found = helperPath(system.paths, system.childProcesses);
    const std::filesystem::path helper = system.fileTree.resolved(found).value_or(found);
    host::ProcessLaunch launch =
        confinedLaunch(system.childProcesses, system.log, helper, std::move(arguments),
                       host::Confinement{.readable = std::move(readable),
                                         .writable = std::move(writable),
                                         .readableFiles = std::move(readableFiles)},
                       "7-Zip");
    executable_ = std::move(launch.executable);
    launchArguments_ = std::move(launch.arguments);
    inherited_ = std::move(launch.inherited);
    gate_ = std::move(launch.gate);
    if (!givenOutput_)
        state_->make(state_->output);
}

SevenZipProcess::~SevenZipProcess() = default;

void SevenZipProcess::stop() {
    state_->stop();
}

ExtractExpected<SevenZipProcess::Outcome> SevenZipProcess::run(const Progress& progress,
                                                               const PasswordSource& password,
                                                               std::stop_token stop, std::stop_token kill) {
    const std::shared_ptr<State> state = state_;
    if (state->unprepared) {
        // Given pipes lose this run's ends all the same, so a peer on them sees its end.
        if (givenInput_)
            givenInput_->closeRead();
        if (givenOutput_)
            givenOutput_->closeWrite();
        return *state->unprepared;
    }
    host::Pipe& stdinPipe = givenInput_ ? *givenInput_ : *state->input;
    host::Pipe& stdoutPipe = givenOutput_ ? *givenOutput_ : *state->output;

    host::ProcessLaunch launch{executable_,
                               launchArguments_,
                               stdinPipe.readEnd(),
                               stdoutPipe.writeEnd(),
                               state->errorsPipe->writeEnd(),
                               true,
                               {},
                               inherited_,
                               true,
                               gate_};
    auto started = system_.childProcesses.start(launch);
    // Only the program keeps its ends: otherwise the readers below would never see end of file.
    // They are closed however the start went, so a peer on a shared pipe sees its end and never
    // waits forever.
    stdinPipe.closeRead();
    stdoutPipe.closeWrite();
    state->errorsPipe->closeWrite();
    if (!started)
        return ExtractFailure::other(started.text());
    const std::shared_ptr<host::ChildProcess> process = std::move(*started);
    const bool stoppedEarly = state->attach(process);
    host::Executor& executor = system_.executor;
    // However the run ends, its watch ends with it.
    const ProgramRun::Watch watch(executor, state, "7zz-watch", killDelay);
    if (stoppedEarly)
        state->stop();
    std::stop_callback onStop(stop, [state] { state->stop(); });
    std::stop_callback onKill(kill, [state] { state->stop(true); });

    const bool progressOnErrors = givenOutput_ != nullptr;
    host::Companion outputReader;
    if (!givenOutput_) {
        outputReader = executor.companion("7zz-output", [state, &progress](std::stop_token) {
            drain(*state->output, [&](const std::string& chunk) {
                if (auto value = SevenZip::progress(SevenZip::decoded(chunk)); value && progress)
                    progress(*value);
            });
        });
    }
    drain(*state->errorsPipe, [&](const std::string& chunk) {
        std::size_t prompts = 0;
        {
            std::lock_guard lock(state->mutex);
            state->errors.append(chunk);
            prompts = state->errors.prompts();
        }
        if (progressOnErrors) {
            if (auto value = SevenZip::progress(SevenZip::decoded(chunk)); value && progress)
                progress(*value);
        }
        answerPrompts(prompts, password);
    });
    outputReader.join();
    const int status = process->waitForExit();
    state->input->closeWrite();
    state->errorsPipe->closeRead();
    if (state->output)
        state->output->closeRead();

    std::lock_guard lock(state->mutex);
    if (state->unusablePassword)
        return ExtractFailure::other(std::string(unusablePassword));
    if (stop.stop_requested() || kill.stop_requested() || state->stopped)
        return ExtractFailure::cancelled();
    return Outcome{status, state->errors.text(), state->errors.prompts(), state->errors.refusedLinks()};
}

void SevenZipProcess::answerPrompts(std::size_t prompts, const PasswordSource& password) {
    const std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        if (state->answered >= prompts)
            return;
        state->answered = prompts;
    }
    if (!password) {
        state->stop();
        return;
    }
    password([state](std::optional<std::string> answer) {
        if (!answer) {
            state->stop();
            return;
        }
        if (answer->find_first_of(std::string_view("\n\r\0", 3)) != std::string::npos) {
            {
                std::lock_guard lock(state->mutex);
                state->unusablePassword = true;
            }
            state->stop();
            return;
        }
        state->input->write(*answer + "\n");
    });
}

} // namespace corvella
