#pragma once

#include "CorvellaApp/Extract/ExtractServices.h"
#include "CorvellaApp/Extract/SevenZipProcess.h"
#include "CorvellaCore/Extract/ExtractFailure.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace corvella::host {
class ReadableFile;
} // namespace corvella::host

namespace corvella {

// Runs bsdtar once to extract a RAR archive into a staging folder, confined as 7-Zip is but with
// nothing to read besides the system: the volumes are streamed into its standard input, one after
// the other, from files this process has opened and checked. Progress is the share of the volumes
// streamed so far, with the entry bsdtar named last.
class BsdTarProcess final {
public:
    struct Outcome {
        int status = 0;
        // None when bsdtar succeeded.
        std::optional<ExtractFailure> failure;
        // It refused a block header (see BsdTar::ErrorLog::refusedHeader).
        bool refusedHeader = false;
    };

    // Prepares the run of `program` with `arguments`. Where bubblewrap can confine it, it may write
    // only `writable` and read only the system; elsewhere it runs unconfined and the log says so.
    // The services of `system` start bsdtar, stream into it and watch it, and outlive the run.
    BsdTarProcess(const ExtractServices& system, const std::filesystem::path& program,
                  std::vector<std::string> arguments, std::string writable);
    ~BsdTarProcess();
    BsdTarProcess(const BsdTarProcess&) = delete;
    BsdTarProcess& operator=(const BsdTarProcess&) = delete;

    // Starts bsdtar, streams `parts` into it and blocks until it has ended and all its output was
    // read; call it once, off the main thread. `progress` is called from reading threads. A stop
    // requested through `stop` sends bsdtar (its whole sandbox) the terminate request, and SIGKILL
    // 2 s later when it is still running; one through `kill` sends SIGKILL at once. Fails with the
    // launch error's text or the system's words for a pipe it could not make (`other`), or
    // `cancelled`.
    ExtractExpected<Outcome> run(const std::vector<const host::ReadableFile*>& parts,
                                 const SevenZipProcess::Progress& progress, std::stop_token stop = {},
                                 std::stop_token kill = {});

    const std::filesystem::path& executable() const { return executable_; }
    const std::vector<std::string>& launchArguments() const { return launchArguments_; }
    // The variables bsdtar runs with, over those it inherits.
    static const std::vector<std::string>& environment();

private:
    struct State;

    ExtractServices system_;
    std::filesystem::path executable_;
    std::vector<std::string> launchArguments_;
    // The descriptors the confined program keeps, and the gate it waits at until it is sure to
    // end with this process.
    std::vector<int> inherited_;
    std::shared_ptr<host::StartGate> gate_;
    std::shared_ptr<State> state_;
};

} // namespace corvella
