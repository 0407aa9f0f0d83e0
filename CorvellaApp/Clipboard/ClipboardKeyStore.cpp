/*
 * Loads, creates or deletes the single history key in the keyring under a fixed service and
 * account. Failures the keyring reports pass through `described`, which rewrites the text but
 * keeps the status, so callers can still branch on it.
 */
#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"

#include "CorvellaCore/Clipboard/ClipboardCrypto.h"
#include "Host/Keychain.h"

#include <optional>
#include <string>

namespace corvella::ClipboardKeyStore {

namespace {

// The log keeps the keyring's own words and status; the user is shown a sentence made from the
// status alone.
host::KeychainFailure described(const host::KeychainFailure& failure, const char* action) {
    // With action "read" the text becomes "the clipboard history key could not be read: ", then
    // the reason, then the status as a number.
    std::string message = std::string("the clipboard history key could not be ") + action + ": ";
    message += failure.text.empty() ? "the keyring failed without saying why." : failure.text;
    message += " (status " + std::to_string(static_cast<std::int32_t>(failure.kind)) + ")";
    return {failure.kind, message};
}

// The stored key, or none when the keyring positively answers that there is none.
Expected<std::optional<SecretBytes>, host::KeychainStatus> read(host::Keychain& keychain) {
    auto lookup = keychain.copyGenericPassword(std::string(service), std::string(account));
    if (lookup)
        return std::optional<SecretBytes>(std::move(*lookup));
    // An empty optional makes `loadOrCreate` store a new key, so no other status may end up here.
    if (lookup.kind() == host::KeychainStatus::itemNotFound)
        return std::optional<SecretBytes>();
    return described(lookup.failure(), "read");
}

} // namespace

Expected<LoadedKey, host::KeychainStatus> loadOrCreate(host::Keychain& keychain) {
    auto found = read(keychain);
    if (!found)
        return found.failure();
    if (std::optional<SecretBytes>& stored = *found) {
        if (stored->size() != ClipboardCrypto::keyLength) {
            // Taken before `clear`, because the message below still needs the length.
            const auto size = stored->size();
            stored->clear();
            return host::KeychainFailure{host::KeychainStatus::decode,
                                         "the clipboard history key in the keyring is damaged: it is " +
                                             std::to_string(size) + " bytes long instead of 32."};
        }
        return LoadedKey{std::move(*stored), false, {}};
    }
    SecretBytes key = ClipboardCrypto::newKey();
    // The new key is returned only once the keyring has accepted it. After a failed store it is
    // dropped, so nobody works with a key that the next start could not load.
    auto added = keychain.addGenericPassword(std::string(service), std::string(account), key);
    if (!added)
        return described(added.failure(), "stored");
    return LoadedKey{std::move(key), true, std::move(*added)};
}

Done<host::KeychainStatus> deleteKey(host::Keychain& keychain) {
    const auto deleted = keychain.deleteGenericPassword(std::string(service), std::string(account));
    if (deleted || deleted.kind() == host::KeychainStatus::itemNotFound)
        return done;
    return described(deleted.failure(), "deleted");
}

} // namespace corvella::ClipboardKeyStore
