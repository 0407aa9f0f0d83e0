#pragma once

#include "Host/Keychain.h"
#include "Host/Linux/GnomeDesktop.h"

#include <chrono>
#include <string>

namespace corvella::host {

// The keyring of the desktop the user is in, chosen afresh for each call from the desktop's name
// (XDG_CURRENT_DESKTOP) and what the session bus offers.
//
// - Outside KDE: the Secret Service (LinuxKeychain), which the bus starts when none runs (on GNOME,
//   GNOME Keyring).
// - On KDE: KDE Wallet, through its own interface (LinuxKWallet), addressed to the running service
//   alone; it is started by its own name when it does not run. Its own interface is used rather
//   than the Secret Service it may also serve: that one holds the well-known name only when no
//   other keyring took it first (the desktop portal starts the one whose Secret portal is
//   installed), does not see a wallet made since it started, and completes its "create a wallet"
//   prompt with an answer the Secret Service's clients cannot read (a call would wait for its time
//   limit). Items kept through its Secret Service before are still read and deleted there. Without
//   KDE Wallet, a Secret Service that runs already is used; none is ever started, so no other
//   desktop's keyring comes up with its prompts.
class LinuxDesktopKeyring final : public Keychain {
public:
    // `currentDesktop` is XDG_CURRENT_DESKTOP's value (null when unset).
    LinuxDesktopKeyring(std::chrono::milliseconds promptTimeLimit, const char* currentDesktop);

    // What a call goes through, and where.
    struct Route {
        enum class Way { secretService, kdeWallet };
        Way way = Way::secretService;
        // Empty: the Secret Service's well-known name, started by the bus when needed. Otherwise the
        // unique name of the service running now.
        std::string busName;
        // KDE Wallet also serves the Secret Service, where items may have been kept before.
        bool secretServiceToo = false;
        bool operator==(const Route&) const = default;
    };
    // Looks at the session bus (starting KDE Wallet on KDE when needed). A failure when nothing can
    // keep the items.
    Expected<Route, KeychainStatus> route() const;

    Expected<SecretBytes, KeychainStatus> copyGenericPassword(const std::string& service,
                                                              const std::string& account) override;
    Expected<std::string, KeychainStatus> addGenericPassword(const std::string& service,
                                                             const std::string& account,
                                                             const SecretBytes& data) override;
    Done<KeychainStatus> deleteGenericPassword(const std::string& service,
                                               const std::string& account) override;
    KeyringKind kind() const override { return kind_; }

    // The kind of keyring a desktop of that name keeps.
    static KeyringKind kindFor(const char* currentDesktop) {
        return desktopNames(currentDesktop, "KDE") ? KeyringKind::kdeWallet : KeyringKind::desktopKeyring;
    }

    // How long a KDE Wallet service that was just started is given to serve its Secret Service.
    static constexpr std::chrono::milliseconds secretServiceWait = std::chrono::seconds(3);

private:
    template <class Call, class Older> auto through(const char* action, Call call, Older older);

    std::chrono::milliseconds promptTimeLimit_;
    KeyringKind kind_;
};

} // namespace corvella::host
