#pragma once

#include "Host/Keychain.h"

namespace corvella::host {

// The desktop's Secret Service (GNOME Keyring, KWallet and the like) through libsecret. Items
// go to the default collection, which the login session unlocks. Without a reachable secret
// service every call fails with `notAvailable`: nothing is ever kept in a plain file instead.
// Calls block until the service answers (it may show an unlock prompt), so callers make them off
// the main thread.
class LinuxKeychain final : public Keychain {
public:
    KeychainLookup copyGenericPassword(const std::string& service, const std::string& account) override;
    KeychainResult addGenericPassword(const std::string& service, const std::string& account,
                                      const SecretBytes& data) override;
    KeychainResult deleteGenericPassword(const std::string& service, const std::string& account) override;
};

} // namespace corvella::host
