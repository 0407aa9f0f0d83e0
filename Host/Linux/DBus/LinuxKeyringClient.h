#pragma once

#include "Host/Keychain.h"
#include "Host/Linux/DBus/LinuxDesktopKeyring.h"
#include "Host/Linux/DBus/LinuxKeychain.h"

#include <chrono>
#include <filesystem>
#include <vector>

namespace corvella::host {

// The desktop's keyring, reached through the keyring helper `corvella-keyring`
// (KeyringHelperMain), which makes each call with LinuxDesktopKeyring in a process of its own and
// exits. The keyring's libraries, threads and bus connection thus never load into the program; the
// answers are LinuxDesktopKeyring's own.
//
// When no helper can be started, or it ends without a readable answer, the call fails (as
// `notAvailable` when there is no helper to start, `internalComponent` otherwise) and nothing is
// taken for a missing item. A helper that does not answer within the prompt time limit and a
// grace period is stopped, and the call fails as locked. Calls block: callers make them off the
// main thread.
class LinuxKeyringClient final : public Keychain {
public:
    static constexpr std::chrono::milliseconds gracePeriod = std::chrono::seconds(30);

    // The helper at the first of `helperCandidates` that exists.
    explicit LinuxKeyringClient(
        std::vector<std::filesystem::path> helperCandidates,
        std::chrono::milliseconds promptTimeLimit = LinuxKeychain::defaultPromptTimeLimit,
        std::chrono::milliseconds grace = gracePeriod);
    // Beside the program, in the installed helper folder relative to it, or at the install prefix.
    LinuxKeyringClient();

    Expected<SecretBytes, KeychainStatus> copyGenericPassword(const std::string& service,
                                                              const std::string& account) override;
    Expected<std::string, KeychainStatus> addGenericPassword(const std::string& service,
                                                             const std::string& account,
                                                             const SecretBytes& data) override;
    Done<KeychainStatus> deleteGenericPassword(const std::string& service, const std::string& account) override;
    // The helper's choice, by the desktop this program runs in.
    KeyringKind kind() const override;

    static std::vector<std::filesystem::path> defaultHelperCandidates();

private:
    std::vector<std::filesystem::path> helperCandidates_;
    std::chrono::milliseconds promptTimeLimit_;
    std::chrono::milliseconds grace_;
};

} // namespace corvella::host
