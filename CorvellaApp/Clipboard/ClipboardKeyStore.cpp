#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"

#include "CorvellaCore/Clipboard/ClipboardCrypto.h"
#include "Host/Keychain.h"

#include <optional>
#include <string>

namespace corvella::ClipboardKeyStore {

namespace {

// The log keeps the keyring's own words and status; the user is shown a sentence made from the
// status alone.
[[noreturn]] void throwFailure(const host::KeychainResult& result, const char* action) {
    std::string message = std::string("the clipboard history key could not be ") + action + ": ";
    message += result.message.empty() ? "the keyring failed without saying why." : result.message;
    message += " (status " + std::to_string(result.status) + ")";
    throw KeyStoreError(result.status, message);
}

std::optional<SecretBytes> read(host::Keychain& keychain) {
    auto lookup = keychain.copyGenericPassword(std::string(service), std::string(account));
    if (lookup.result.status == host::KeychainStatus::itemNotFound)
        return std::nullopt;
    if (!lookup.result.ok())
        throwFailure(lookup.result, "read");
    return std::move(lookup.data);
}

} // namespace

LoadedKey loadOrCreate(host::Keychain& keychain) {
    if (auto stored = read(keychain)) {
        if (stored->size() != ClipboardCrypto::keyLength) {
            const auto size = stored->size();
            stored->clear();
            throw KeyStoreError(host::KeychainStatus::decode,
                                "the clipboard history key in the keyring is damaged: it is " +
                                    std::to_string(size) + " bytes long instead of 32.");
        }
        return {std::move(*stored), false, {}};
    }
    SecretBytes key = ClipboardCrypto::newKey();
    const auto added = keychain.addGenericPassword(std::string(service), std::string(account), key);
    if (!added.ok())
        throwFailure(added, "stored");
    return {std::move(key), true, added.message};
}

void deleteKey(host::Keychain& keychain) {
    const auto result = keychain.deleteGenericPassword(std::string(service), std::string(account));
    if (result.ok() || result.status == host::KeychainStatus::itemNotFound)
        return;
    throwFailure(result, "deleted");
}

} // namespace corvella::ClipboardKeyStore
