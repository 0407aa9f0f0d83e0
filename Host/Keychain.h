#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "CorvellaCore/Domain/SecretBytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::host {

// Status codes of the keychain's calls, with the values the platform's keychain uses. A failure's
// kind is never `success`; the value is there for the records that carry a status either way.
enum class KeychainStatus : std::int32_t {
    success = 0,
    userCanceled = -128,
    internalComponent = -2070,
    // No keychain (secret service) can be reached.
    notAvailable = -25291,
    // The keychain refused access.
    authFailed = -25293,
    duplicateItem = -25299,
    itemNotFound = -25300,
    // There is no default keychain (no default collection of the secret service) to add items to,
    // and none could be made.
    noDefaultKeychain = -25307,
    // The keychain is locked and cannot be unlocked now.
    interactionNotAllowed = -25308,
    // Stored data that cannot be used as it is.
    decode = -26275,
};

// Whose keyring holds the items, so that the user is told where to look after them: the desktop's
// keyring (its passwords app), or KDE Wallet (KDE Wallet Manager).
enum class KeyringKind { desktopKeyring, kdeWallet };

// A keychain call's failure: its status and a description for the log (not for the user).
using KeychainFailure = Failed<KeychainStatus>;

// The user's keychain of generic passwords, each item named by a service and an account. Items
// stay on this machine and are readable once the user's session has unlocked the keychain.
//
// `itemNotFound` is a positive answer: the keychain was reached, every part of it that could hold
// the item was unlocked and searched, and there is no such item. A keychain that is locked (and was
// not unlocked when asked), missing, not answering or failing answers with a failure of its own,
// never with `itemNotFound`.
class Keychain {
public:
    virtual ~Keychain() = default;

    // The data of the item; `itemNotFound` when there is none.
    virtual Expected<SecretBytes, KeychainStatus> copyGenericPassword(const std::string& service,
                                                                      const std::string& account) = 0;
    // Adds a new item holding `data`; `duplicateItem` when one exists already, which is kept.
    // `noDefaultKeychain` when there is no keychain to add it to and none could be made. A success
    // is a note of what the call did beyond what was asked (such as making the default keychain
    // first), for the log; empty otherwise.
    virtual Expected<std::string, KeychainStatus> addGenericPassword(const std::string& service,
                                                                     const std::string& account,
                                                                     const SecretBytes& data) = 0;
    // Deletes the item; `itemNotFound` when there is none.
    virtual Done<KeychainStatus> deleteGenericPassword(const std::string& service, const std::string& account) = 0;
    // Where the user manages the items.
    virtual KeyringKind kind() const { return KeyringKind::desktopKeyring; }
};

} // namespace corvella::host
