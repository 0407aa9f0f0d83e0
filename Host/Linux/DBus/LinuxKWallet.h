#pragma once

#include "Host/Keychain.h"

#include <chrono>
#include <string>

namespace corvella::host {

// KDE Wallet through its own session bus interface (org.kde.KWallet of kwalletd), where a KDE
// session keeps its items (LinuxDesktopKeyring). An item is the entry `account` in the folder
// `service` of the user's local wallet, its data a binary stream, written to disk at once.
//
// The wallet service asks the user itself: opening a closed wallet asks for its password, and
// adding to a user without any wallet has it make one (its own "new wallet" assistant). A read or
// delete never makes a wallet: without one there is no item. A wallet that stays closed (the prompt
// dismissed) is a failure, never a missing item.
//
// Calls block until the service answers, a prompt for at most `promptTimeLimit`.
class LinuxKWallet final : public Keychain {
public:
    // The calls go to `busName`: the unique name of the running wallet service, so that none is
    // started, or its well-known name "org.kde.kwalletd5".
    LinuxKWallet(std::string busName, std::chrono::milliseconds promptTimeLimit);

    Expected<SecretBytes, KeychainStatus> copyGenericPassword(const std::string& service,
                                                              const std::string& account) override;
    Expected<std::string, KeychainStatus> addGenericPassword(const std::string& service,
                                                             const std::string& account,
                                                             const SecretBytes& data) override;
    Done<KeychainStatus> deleteGenericPassword(const std::string& service,
                                               const std::string& account) override;
    KeyringKind kind() const override { return KeyringKind::kdeWallet; }

    // The application name the wallet service shows in its prompts and its access list.
    static constexpr const char* applicationName = "Corvella";

private:
    std::string busName_;
    std::chrono::milliseconds promptTimeLimit_;
};

} // namespace corvella::host
