#pragma once

#include "tests/support/PrivateDaemonHome.h"

#include <QByteArray>
#include <QProcess>

#include <filesystem>
#include <optional>
#include <string>

namespace corvella::test {

// A real KDE Wallet service (kwalletd6, or kwalletd5 where that is not installed) of a test alone, on a private session bus, keeping its
// wallets and settings under temporary XDG folders and a home that the test owns. While the object
// lives, this process's session bus is that private bus. Its dialogs go to an offscreen display,
// where nobody answers them.
//
// A wallet is made and opened without a person the way a login does it: `pamOpen` hands the
// service a hash of the password, and the service makes the wallet with it when there is none. A
// service sees the wallets that were there when it started; one made since is seen by its Secret
// Service after a restart.
class PrivateKWallet : public PrivateDaemonHome {
public:
    PrivateKWallet();
    ~PrivateKWallet();
    PrivateKWallet(const PrivateKWallet&) = delete;
    PrivateKWallet& operator=(const PrivateKWallet&) = delete;

    // Whether the service offers the Secret Service (its setting in kwalletrc); set before it starts.
    void offerSecretService(bool offered);
    // Makes the service activatable on the bus by its name, started in this private environment.
    bool makeActivatable();
    // Starts the service and waits until it is on the bus. False when it did not come up.
    bool start();
    // Ends the service (started here or by the bus); its wallets stay on disk.
    void stop();
    // Makes (when missing) and opens the wallet `name` with a password hash, as a login does.
    bool openAsLogin(const std::string& name = "kdewallet");

    // The unique name of the owner of `name` on the private bus; empty when nobody owns it.
    std::string ownerOf(const std::string& name) const;
    // Where the service keeps its wallet files.
    std::filesystem::path walletsFolder() const { return folder_.file("data") / "kwalletd"; }
    bool walletFileExists(const std::string& name = "kdewallet") const;
    PrivateBus& bus() { return bus_; }

private:
    QStringList walletEnvironment() const;

    QProcess daemon_;
    bool secretServiceOffered_ = true; // as the service does when kwalletrc says nothing
};

} // namespace corvella::test
