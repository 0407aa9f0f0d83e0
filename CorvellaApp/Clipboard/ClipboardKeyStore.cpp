#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"

#include "CorvellaCore/Clipboard/ClipboardCrypto.h"
#include "Host/Host.h"

#include <optional>
#include <string>

namespace corvella::ClipboardKeyStore {

namespace {

[[noreturn]] void throwFailure(const host::KeychainResult& result, const char* action) {
    std::string message = std::string("The clipboard history key could not be ") + action + ". ";
    message += result.message.empty() ? "The keychain failed." : result.message;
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
                                "The clipboard history key in the keychain is damaged: it is " +
                                    std::to_string(size) +
                                    " bytes long instead of 32. Clearing the history makes a new key.");
        }
        return {std::move(*stored), false};
    }
    SecretBytes key = ClipboardCrypto::newKey();
    const auto added = keychain.addGenericPassword(std::string(service), std::string(account), key);
    if (!added.ok())
        throwFailure(added, "stored");
    return {std::move(key), true};
}

void deleteKey(host::Keychain& keychain) {
    const auto result = keychain.deleteGenericPassword(std::string(service), std::string(account));
    if (result.ok() || result.status == host::KeychainStatus::itemNotFound)
        return;
    throwFailure(result, "deleted");
}

LoadedKey loadOrCreate() {
    return loadOrCreate(host::current().keychain);
}

void deleteKey() {
    deleteKey(host::current().keychain);
}

} // namespace corvella::ClipboardKeyStore
