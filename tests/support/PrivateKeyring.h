#pragma once

#include "tests/support/PrivateDaemonHome.h"

#include <QProcess>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvella::test {

// A real gnome-keyring-daemon (its secret service only) of a test alone, on a private session bus,
// keeping its keyrings under a temporary XDG_DATA_HOME that the test owns. While the object lives,
// this process's session bus is that private bus. Nothing shows a prompt on that bus (there is no
// prompter on it), so every unlock or create prompt of the daemon ends as dismissed, at once.
class PrivateKeyring : public PrivateDaemonHome {
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring&) = delete;
    PrivateKeyring& operator=(const PrivateKeyring&) = delete;

    // Starts the daemon and waits until its secret service is on the bus. With a password the
    // login keyring is unlocked with it, and made with it when there is none, as a login does;
    // without one the keyrings on disk stay locked and none is made. False when it did not come up.
    bool start(const std::optional<std::string>& loginPassword);
    // Ends the daemon; its keyrings stay on disk for the next start.
    void stop();

    // Where the daemon keeps its keyring files.
    std::filesystem::path keyringsFolder() const { return folder_.file("data") / "keyrings"; }
    // The names of the keyring files there ("login.keyring"...).
    std::vector<std::string> keyringFiles() const;
    const PrivateBus& bus() const { return bus_; }

private:
    QProcess daemon_;
};

} // namespace corvella::test
