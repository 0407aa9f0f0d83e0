#include "CorvellaApp/Extract/BsdTarProcess.h"

#include "CorvellaApp/Extract/ProgramRun.h"
#include "CorvellaCore/Extract/BsdTar.h"
#include "Host/ChildProcesses.h"
#include "Host/Executor.h"
#include "Host/FileTree.h"
#include "Host/Log.h"
#include "Host/ReadableFile.h"

#include <array>
#include <mutex>

namespace corvella {

namespace {

// How much of a volume is read and handed to bsdtar at a time.
constexpr std::size_t streamed = 256 * 1024;

} // namespace

// Shared by the run, its reading and streaming threads and the stop requests.
struct BsdTarProcess::State : ProgramRun {
    // What the progress callback was last told, and what it is told next.
    std::mutex progressMutex;
    BsdTar::ErrorLog log;
    std::uint64_t total = 0;
    std::uint64_t streamedSoFar = 0;
    std::optional<SevenZipProgress> reported;

    // Tells `progress` when the share streamed or the entry being extracted has changed. Called
    // with `progressMutex` held.
    void report(const SevenZipProcess::Progress& progress) {
        if (!progress)
            return;
        const int percent =
            total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(100, streamedSoFar * 100 / total));
        SevenZipProgress now{percent, log.newestItem()};
        if (reported == now)
            return;
        reported = now;
        progress(now);
    }
};

BsdTarProcess::BsdTarProcess(const ExtractServices& system, const std::filesystem::path& program,
                             std::vector<std::string> arguments, std::string writable)
    : system_(system), state_(std::make_shared<State>()) {
    const std::filesystem::path real = system.fileTree.resolved(program).value_or(program);
    host::ProcessLaunch launch =
        confinedLaunch(system.childProcesses, system.log, real, std::move(arguments),
                       host::Confinement{.readable = {}, .writable = std::move(writable)}, "bsdtar");
    executable_ = std::move(launch.executable);
    launchArguments_ = std::move(launch.arguments);
    inherited_ = std::move(launch.inherited);
    gate_ = std::move(launch.gate);
}

const std::vector<std::string>& BsdTarProcess::environment() {
    // Names stored as UTF-16 (RAR 4.x Unicode names) are written as UTF-8 whatever the user's
    // locale; in the C locale bsdtar would skip such entries. Its messages stay in English, which
    // is what its error log reads.
    static const std::vector<std::string> variables{"LC_ALL=C.UTF-8"};
    return variables;
}

BsdTarProcess::~BsdTarProcess() = default;

ExtractExpected<BsdTarProcess::Outcome>
BsdTarProcess::run(const std::vector<const host::ReadableFile*>& parts,
                   const SevenZipProcess::Progress& progress, std::stop_token stop, std::stop_token kill) {
    const std::shared_ptr<State> state = state_;
    for (const host::ReadableFile* part : parts)
        state->total += part->size();
    auto madeInput = runPipe();
    if (!madeInput)
        return madeInput.failure();
    auto madeErrors = runPipe();
    if (!madeErrors)
        return madeErrors.failure();
    const std::shared_ptr<host::Pipe> input = std::move(*madeInput);
    const std::shared_ptr<host::Pipe> errors = std::move(*madeErrors);
    auto started = system_.childProcesses.start(host::ProcessLaunch{
        executable_, launchArguments_, input->readEnd(), -1, errors->writeEnd(), true, environment(), inherited_, true,
        gate_});
    input->closeRead();
    errors->closeWrite();
    if (!started)
        return ExtractFailure::other(started.text());
    const std::shared_ptr<host::ChildProcess> process = std::move(*started);
    state->attach(process);
    // Once bsdtar was asked to terminate, it gets the same time 7-Zip gets before it is killed.
    const ProgramRun::Watch watch(system_.executor, state, "bsdtar-watch", SevenZipProcess::killDelay);
    // A stop leaves standard input to the streaming thread: its write ends when bsdtar has gone.
    std::stop_callback onStop(stop, [state] { state->stop(false); });
    std::stop_callback onKill(kill, [state] { state->stop(true); });

    // The volumes go in one after the other: bsdtar reads a set as one stream.
    host::Companion streaming = system_.executor.companion("bsdtar-input", [&](std::stop_token) {
        for (const host::ReadableFile* part : parts) {
            for (std::uint64_t offset = 0; offset < part->size() && !state->isStopped();) {
                const std::optional<std::string> piece = part->read(offset, streamed);
                if (!piece || piece->empty() || !input->write(*piece)) {
                    input->closeWrite();
                    return;
                }
                offset += piece->size();
                std::lock_guard lock(state->progressMutex);
                state->streamedSoFar += piece->size();
                state->report(progress);
            }
        }
        input->closeWrite();
    });
    std::array<char, 16384> buffer;
    while (true) {
        const auto count = errors->read(buffer.data(), buffer.size());
        if (count <= 0)
            break;
        std::lock_guard lock(state->progressMutex);
        state->log.append(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
        state->report(progress);
    }
    const int status = process->waitForExit();
    streaming.join();
    errors->closeRead();
    if (stop.stop_requested() || kill.stop_requested() || state->isStopped())
        return ExtractFailure::cancelled();
    std::lock_guard lock(state->progressMutex);
    state->log.finish();
    return Outcome{status, state->log.failure(status), state->log.refusedHeader()};
}

} // namespace corvella
