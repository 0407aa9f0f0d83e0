#pragma once

#include "CorvellaCore/Domain/SecretBytes.h"

#include <cstdint>
#include <optional>
#include <string>

namespace corvella::host {

// Status codes of the keychain's calls, with the values the platform's keychain uses.
namespace KeychainStatus {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t userCanceled = -128;
inline constexpr std::int32_t internalComponent = -2070;
// No keychain (secret service) can be reached.
inline constexpr std::int32_t notAvailable = -25291;
// The keychain refused access.
inline constexpr std::int32_t authFailed = -25293;
inline constexpr std::int32_t duplicateItem = -25299;
inline constexpr std::int32_t itemNotFound = -25300;
// There is no default keychain (no default collection of the secret service) to add items to, and
// none could be made.
inline constexpr std::int32_t noDefaultKeychain = -25307;
// The keychain is locked and cannot be unlocked now.
inline constexpr std::int32_t interactionNotAllowed = -25308;
// Stored data that cannot be used as it is.
inline constexpr std::int32_t decode = -26275;
} // namespace KeychainStatus

// The outcome of one keychain call: a status and, for a failure, a description for the log (not
// for the user). A success may carry a note of what the call did beyond what was asked (such as
// making the default keychain first).
struct KeychainResult {
    std::int32_t status = KeychainStatus::success;
    std::string message;

    bool ok() const { return status == KeychainStatus::success; }
    bool operator==(const KeychainResult&) const = default;
};

struct KeychainLookup {
    KeychainResult result;
    // The item's data; present exactly when `result` is a success.
    std::optional<SecretBytes> data;
};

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
    virtual KeychainLookup copyGenericPassword(const std::string& service, const std::string& account) = 0;
    // Adds a new item holding `data`; `duplicateItem` when one exists already, which is kept.
    // `noDefaultKeychain` when there is no keychain to add it to and none could be made.
    virtual KeychainResult addGenericPassword(const std::string& service, const std::string& account,
                                              const SecretBytes& data) = 0;
    // Deletes the item; `itemNotFound` when there is none.
    virtual KeychainResult deleteGenericPassword(const std::string& service, const std::string& account) = 0;
};

} // namespace corvella::host
