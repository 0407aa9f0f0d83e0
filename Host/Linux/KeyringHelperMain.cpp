// corvella-keyring: makes one call to the desktop's Secret Service for the program and exits.
// The program starts it for each keyring call, so the Secret Service's libraries, their threads
// and their bus connection live only as long as the call: the program itself never loads them.
// Reads one request on standard input (until its end) and writes one answer on standard output
// (KeyringHelperProtocol); anything else is a usage error, with exit status 2 and no answer.
#include "Host/Linux/KeyringHelperProtocol.h"
#include "Host/Linux/LinuxKeychain.h"

#include <cerrno>
#include <cstdio>
#include <string.h>
#include <unistd.h>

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

KeychainLookup answer(const KeyringHelperProtocol::Request& request) {
    LinuxKeychain keychain(request.promptTimeLimit);
    switch (request.call) {
    case KeyringHelperProtocol::Call::copy:
        return keychain.copyGenericPassword(request.service, request.account);
    case KeyringHelperProtocol::Call::add:
        return {keychain.addGenericPassword(request.service, request.account, request.data), std::nullopt};
    case KeyringHelperProtocol::Call::remove:
        return {keychain.deleteGenericPassword(request.service, request.account), std::nullopt};
    }
    return {{KeychainStatus::internalComponent, "unknown keyring call"}, std::nullopt};
}

} // namespace

int main(int argc, char**) {
    if (argc != 1 || ::isatty(STDIN_FILENO)) {
        std::fputs("corvella-keyring is started by corvella for its keyring calls; it takes no arguments.\n",
                   stderr);
        return 2;
    }
    std::vector<std::uint8_t> input;
    const bool read = readAll(STDIN_FILENO, input);
    auto request = read ? KeyringHelperProtocol::decodeRequest(input) : std::nullopt;
    if (!input.empty())
        explicit_bzero(input.data(), input.size());
    if (!request) {
        std::fputs("corvella-keyring: the request could not be read\n", stderr);
        return 2;
    }
    const SecretBytes encoded = KeyringHelperProtocol::encode(answer(*request));
    return writeAll(STDOUT_FILENO, encoded) ? 0 : 1;
}
