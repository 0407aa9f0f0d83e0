// corvella-keyring: makes one call to the desktop's keyring for the program and exits.
// The program starts it for each keyring call, so the keyring's libraries, their threads
// and their bus connection live only as long as the call: the program itself never loads them.
// Reads one request on standard input (until its end) and writes one answer on standard output
// (KeyringHelperProtocol); anything else is a usage error, with exit status 2 and no answer.
//
// The helper never outlives the program that started it: it is killed when its parent ends, and
// it does not start at all when the parent has already gone (the other end of its output is
// closed). Nor does it wait without end when its parent lives on but nobody answers: it ends by
// itself once `requestTimeLimit` passes without a whole request, and once the call's
// `callTimeLimit` is over.
#include "Host/Linux/DBus/KeyringHelperProtocol.h"
#include "Host/Linux/DBus/LinuxDesktopKeyring.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

using namespace corvella;
using namespace corvella::host;

bool readAll(int fd, std::vector<std::uint8_t>& into) {
    std::uint8_t buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        into.insert(into.end(), buffer, buffer + count);
    }
}

bool writeAll(int fd, const SecretBytes& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Whether the reader of the helper's output has gone: the program's end of the socket is closed
// (a hang-up), or the pipe has no reader left (an error).
bool readerGone() {
    pollfd output{STDOUT_FILENO, 0, 0};
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLHUP | POLLERR)) != 0;
}

// Ends the helper (SIGALRM, left at its default action) once `limit` has passed.
void endAfter(std::chrono::seconds limit) {
    ::alarm(static_cast<unsigned>(limit.count()));
}

KeyringHelperProtocol::Answer answer(const KeyringHelperProtocol::Request& request) {
    using Reply = KeyringHelperProtocol::Reply;
    LinuxDesktopKeyring keychain(std::min<std::chrono::milliseconds>(
                                     request.promptTimeLimit, KeyringHelperProtocol::longestPromptTimeLimit),
                                 std::getenv("XDG_CURRENT_DESKTOP"));
    switch (request.call) {
    case KeyringHelperProtocol::Call::copy:
        if (auto data = keychain.copyGenericPassword(request.service, request.account))
            return Reply{{}, std::move(*data)};
        else
            return data.failure();
    case KeyringHelperProtocol::Call::add:
        if (auto note = keychain.addGenericPassword(request.service, request.account, request.data))
            return Reply{std::move(*note), std::nullopt};
        else
            return note.failure();
    case KeyringHelperProtocol::Call::remove:
        if (const auto removed = keychain.deleteGenericPassword(request.service, request.account); !removed)
            return removed.failure();
        return Reply{};
    }
    return KeychainFailure{KeychainStatus::internalComponent, "unknown keyring call"};
}

} // namespace

int main(int argc, char**) {
    if (argc != 1 || ::isatty(STDIN_FILENO)) {
        std::fputs("corvella-keyring is started by corvella for its keyring calls; it takes no arguments.\n",
                   stderr);
        return 2;
    }
    // Ends with the program that started it. A parent that ended before this took effect has
    // already closed its end of the helper's output.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || readerGone())
        return 1;
    // The watchdog's signal ends the helper whatever the parent left it with.
    std::signal(SIGALRM, SIG_DFL);
    sigset_t alarmOnly;
    sigemptyset(&alarmOnly);
    sigaddset(&alarmOnly, SIGALRM);
    ::sigprocmask(SIG_UNBLOCK, &alarmOnly, nullptr);
    endAfter(KeyringHelperProtocol::requestTimeLimit);

    std::vector<std::uint8_t> input;
    const bool read = readAll(STDIN_FILENO, input);
    auto request = read ? KeyringHelperProtocol::decodeRequest(input) : std::nullopt;
    if (!input.empty())
        explicit_bzero(input.data(), input.size());
    if (!request) {
        std::fputs("corvella-keyring: the request could not be read\n", stderr);
        return 2;
    }
    endAfter(KeyringHelperProtocol::callTimeLimit(request->promptTimeLimit));
    const SecretBytes encoded = KeyringHelperProtocol::encode(answer(*request));
    return writeAll(STDOUT_FILENO, encoded) ? 0 : 1;
}
