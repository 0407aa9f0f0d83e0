#pragma once

#include "Host/Keychain.h"

#include <chrono>
#include <string>
#include <utility>

namespace corvella::host {

// The desktop's Secret Service (GNOME Keyring, KWallet and the like) through libsecret. Items
// go to the default collection, which the login session unlocks. Without a reachable secret
// service every call fails with `notAvailable`: nothing is ever kept in a plain file instead.
//
// The service matches only items of unlocked collections, so an empty search is taken for a
// missing item only once every collection is unlocked: locked ones are unlocked first (the service
// asks the user for the password), and one that stays locked is a failure. When there is no
// default collection, adding asks the service to make one (it asks the user to choose its
// password, as a fresh desktop does); when that is refused the add fails with `noDefaultKeychain`.
//
// Calls block until the service answers, so callers make them off the main thread. A call that
// waits on the user (an unlock or create prompt) longer than `promptTimeLimit` is cancelled and
// fails as locked.
class LinuxKeychain final : public Keychain {
public:
    static constexpr std::chrono::milliseconds defaultPromptTimeLimit = std::chrono::minutes(3);

    // Which secret service is asked, and what a keyring it is asked to make is called.
    struct Target {
        // The bus name the calls go to. Empty: the well-known name, which the bus starts a service
        // for when none runs. A unique name (":1.42") reaches the service running now and never
        // has the bus start one.
        std::string busName;
        // The name of the default keyring made when there is none.
        std::string newKeyringLabel = "Login";
    };

    explicit LinuxKeychain(std::chrono::milliseconds promptTimeLimit = defaultPromptTimeLimit)
        : promptTimeLimit_(promptTimeLimit) {}
    LinuxKeychain(std::chrono::milliseconds promptTimeLimit, Target target)
        : promptTimeLimit_(promptTimeLimit), target_(std::move(target)) {}

    Expected<SecretBytes, KeychainStatus> copyGenericPassword(const std::string& service,
                                                              const std::string& account) override;
    Expected<std::string, KeychainStatus> addGenericPassword(const std::string& service,
                                                             const std::string& account,
                                                             const SecretBytes& data) override;
    Done<KeychainStatus> deleteGenericPassword(const std::string& service, const std::string& account) override;

private:
    std::chrono::milliseconds promptTimeLimit_;
    Target target_;
};

} // namespace corvella::host
