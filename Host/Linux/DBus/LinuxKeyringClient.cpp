/*
 * Makes each keyring call by running a helper process and turning its output into the call's
 * result. A public method builds a request; `call` starts the helper with one socket as both its
 * standard input and output, writes the encoded request, closes the sending direction and reads
 * until end of file or the deadline. The helper is then reaped and the collected bytes are decoded
 * into a success or a `KeychainFailure`. Nothing carries over from one call to the next except the
 * candidate paths and the two time limits given at construction.
 */
#include "Host/Linux/DBus/LinuxKeyringClient.h"

#include "Host/Linux/DBus/KeyringHelperProtocol.h"
#include "Host/Linux/Processes/ProgramCompanions.h"
#include "Host/OwnedDescriptor.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#ifndef CORVELLA_HELPERS_RELATIVE_DIR
#define CORVELLA_HELPERS_RELATIVE_DIR "../libexec/corvella"
#endif
#ifndef CORVELLA_HELPERS_INSTALL_DIR
#define CORVELLA_HELPERS_INSTALL_DIR "/usr/local/libexec/corvella"
#endif

// Handed to the helper unchanged, so it sees the same environment as this program, including the
// `XDG_CURRENT_DESKTOP` that `kind` reads.
extern char** environ;

namespace corvella::host {

namespace {

using Clock = std::chrono::steady_clock;
namespace Protocol = KeyringHelperProtocol;

// Collected output of the helper and the buffer it is read through, wiped when they go (they may
// hold the secret).
struct Output {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[4096];
    ~Output() {
        if (!bytes.empty())
            explicit_bzero(bytes.data(), bytes.size());
        explicit_bzero(buffer, sizeof buffer);
    }
};

Protocol::Answer failed(KeychainStatus status, std::string message) {
    return KeychainFailure{status, std::move(message)};
}

// Puts the raw `waitpid` status into words for a failure message. The raw number is not the exit
// code: a helper that exits with 1 gives 256 on Linux and is described as "exit status 1", while a
// raw 9 means it was killed and gives "signal 9".
std::string describeEnd(int status) {
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Blocks until the child has ended and reaps it, starting over when a signal handler interrupts
// the wait. If `waitpid` fails for another reason, the status stays 0, which `describeEnd` reports
// as "exit status 0".
int waitFor(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

bool sendAll(int fd, const SecretBytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A stream socket may take only part of the bytes, so the loop goes on from `sent`.
        // `MSG_NOSIGNAL` matters because the helper may already be gone: the write then fails with
        // an error instead of raising SIGPIPE, which by default ends the whole program.
        const ssize_t count = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        sent += static_cast<std::size_t>(count);
    }
    return true;
}

enum class Received { all, timedOut, failed };

// Reads until the helper closes its end, or the deadline passes.
Received receiveAll(int fd, Output& output, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return Received::timedOut;
        pollfd waiting{fd, POLLIN, 0};
        // One wait is capped at 60 seconds, which also keeps the value within an `int`; the loop
        // then works out the time left anew. With the default limits, 210 seconds in all, a silent
        // helper is waited for in turns of about 60, 60, 60 and 30 seconds.
        const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 60'000)));
        if (ready < 0 && errno != EINTR)
            return Received::failed;
        // Covers both a wait that ran out (0) and one interrupted by a signal (-1 with EINTR).
        // Neither means there is data, so the deadline is checked again before reading.
        if (ready <= 0)
            continue;
        const ssize_t count = ::read(fd, output.buffer, sizeof output.buffer);
        if (count == 0)
            return Received::all;
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return Received::failed;
        }
        output.bytes.insert(output.bytes.end(), output.buffer, output.buffer + count);
    }
}

Protocol::Answer call(const std::vector<std::filesystem::path>& candidates, const Protocol::Request& request,
                    std::chrono::milliseconds grace) {
    // The order of the candidates is their priority: the first path this process may execute is
    // taken, and later ones are not tried if starting it fails.
    const auto helper = std::find_if(candidates.begin(), candidates.end(), [](const std::filesystem::path& path) {
        return ::access(path.c_str(), X_OK) == 0;
    });
    if (helper == candidates.end()) {
        std::string looked;
        for (const auto& candidate : candidates)
            looked += (looked.empty() ? "" : ", ") + candidate.string();
        return failed(KeychainStatus::notAvailable,
                      std::string("The keyring could not be reached: its helper ") + Protocol::helperFileName +
                          " was not found (looked at " + (looked.empty() ? "no place" : looked) + ").");
    }

    int ends[2];
    // A socket pair carries data both ways, so one descriptor serves for the request and the
    // answer. Close-on-exec keeps both original descriptors out of the helper; the copies that
    // `dup2` makes on its standard input and output do not inherit that flag and stay open.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return failed(KeychainStatus::internalComponent,
                      std::string("The keyring helper could not be started: ") + std::strerror(errno) + ".");
    OwnedDescriptor ours(ends[0]);
    OwnedDescriptor theirs(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDOUT_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // A blocked signal mask and an ignored SIGPIPE would both pass through exec into the helper.
    // It therefore starts with nothing blocked and with SIGPIPE at its default action, whatever
    // this program has set for itself.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const std::string program = helper->string();
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // This process must give up its copy of the helper's end. While it stayed open here,
    // `receiveAll` would not see end of file when the helper exits, and a finished call would run
    // into the deadline.
    theirs.reset();
    // `posix_spawn` returns the error number itself, so the message is made from `spawned` and not
    // from `errno`.
    if (spawned != 0)
        return failed(KeychainStatus::notAvailable, "The keyring could not be reached: its helper " + program +
                                                        " could not be started (" + std::strerror(spawned) + ").");

    // A helper that ended before reading is seen below, by its missing answer.
    if (sendAll(ours.get(), Protocol::encode(request)))
        ::shutdown(ours.get(), SHUT_WR);

    // The time allowed counts from here, once the request has been sent. The grace period comes on
    // top of the prompt limit, so the helper can first give up on a prompt by itself and still
    // report that: 180 + 30 = 210 seconds by default.
    const auto deadline = Clock::now() + request.promptTimeLimit + grace;
    Output output;
    const Received received = receiveAll(ours.get(), output, deadline);
    if (received == Received::timedOut) {
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught, so this wait is for the reaping; without it the stopped helper
        // would stay behind as a zombie.
        waitFor(pid);
        return failed(KeychainStatus::interactionNotAllowed,
                      "The keyring helper gave no answer within " +
                          std::to_string((request.promptTimeLimit + grace).count() / 1000) +
                          " seconds (an unlock prompt left unanswered, or a keyring that does not answer); it "
                          "was stopped.");
    }
    // The status only feeds the message below. An answer that decodes is accepted whatever the
    // exit status was, and output whose reading failed midway is not decoded at all.
    const int status = waitFor(pid);
    auto answer = received == Received::all ? Protocol::decodeAnswer(output.bytes) : std::nullopt;
    if (!answer)
        return failed(KeychainStatus::internalComponent,
                      "The keyring helper " + program + " ended without an answer (" + describeEnd(status) + ").");
    return std::move(*answer);
}

// Fills in what the three kinds of call share. The request's data is left as it is by default;
// only `addGenericPassword` sets it.
Protocol::Request requestOf(Protocol::Call kind, const std::string& service, const std::string& account,
                            std::chrono::milliseconds promptTimeLimit) {
    Protocol::Request request;
    request.call = kind;
    request.service = service;
    request.account = account;
    request.promptTimeLimit = promptTimeLimit;
    return request;
}

} // namespace

LinuxKeyringClient::LinuxKeyringClient(std::vector<std::filesystem::path> helperCandidates,
                                       std::chrono::milliseconds promptTimeLimit, std::chrono::milliseconds grace)
    : helperCandidates_(std::move(helperCandidates)), promptTimeLimit_(promptTimeLimit), grace_(grace) {}

LinuxKeyringClient::LinuxKeyringClient() : LinuxKeyringClient(defaultHelperCandidates()) {}

std::vector<std::filesystem::path> LinuxKeyringClient::defaultHelperCandidates() {
    return companionCandidates(Protocol::helperFileName, CORVELLA_HELPERS_RELATIVE_DIR, CORVELLA_HELPERS_INSTALL_DIR);
}

KeyringKind LinuxKeyringClient::kind() const {
    return LinuxDesktopKeyring::kindFor(std::getenv("XDG_CURRENT_DESKTOP"));
}

Expected<SecretBytes, KeychainStatus> LinuxKeyringClient::copyGenericPassword(const std::string& service,
                                                                             const std::string& account) {
    Protocol::Answer answer =
        call(helperCandidates_, requestOf(Protocol::Call::copy, service, account, promptTimeLimit_), grace_);
    if (!answer)
        return answer.failure();
    // A success always carries the item's data; one without is no answer to rely on.
    if (!answer->data)
        return KeychainFailure{KeychainStatus::internalComponent,
                               "The keyring helper answered a read without the item's data."};
    return std::move(*answer->data);
}

// On success the returned string is the note the helper sent with its answer. The data travels in
// the request over the socket, not in the helper's arguments, where other processes could list it.
Expected<std::string, KeychainStatus> LinuxKeyringClient::addGenericPassword(const std::string& service,
                                                                            const std::string& account,
                                                                            const SecretBytes& data) {
    Protocol::Request request = requestOf(Protocol::Call::add, service, account, promptTimeLimit_);
    request.data = data;
    Protocol::Answer answer = call(helperCandidates_, request, grace_);
    if (!answer)
        return answer.failure();
    return std::move(answer->note);
}

Done<KeychainStatus> LinuxKeyringClient::deleteGenericPassword(const std::string& service,
                                                               const std::string& account) {
    // Only success or failure counts here; a note or data in a successful answer is ignored.
    const Protocol::Answer answer =
        call(helperCandidates_, requestOf(Protocol::Call::remove, service, account, promptTimeLimit_), grace_);
    if (!answer)
        return answer.failure();
    return done;
}

} // namespace corvella::host
