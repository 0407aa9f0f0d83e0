#pragma once

#include "CorvellaCore/Domain/Error.h"
#include "CorvellaCore/Domain/SecretBytes.h"
#include "Host/Keychain.h"

#include <cstdint>
#include <string_view>

// The clipboard history key, kept only in the user's keychain as one generic password item of 32
// raw random bytes; the database never holds it.
namespace corvella::ClipboardKeyStore {

inline constexpr std::string_view service = "com.morvantelsie.corvella.clipboard";
inline constexpr std::string_view account = "history-key";

// A keychain failure, with the keychain's status and a message fit for the user.
class KeyStoreError : public Error {
public:
    KeyStoreError(std::int32_t status, const std::string& message) : Error(message), status_(status) {}
    std::int32_t status() const { return status_; }

private:
    std::int32_t status_;
};

struct LoadedKey {
    SecretBytes key;
    // True when this call made the key and stored it.
    bool isNew = false;
};

// Reads the key, or makes and stores a new one when there is none. A keychain that cannot be read
// is never taken for a missing key: nothing is made and nothing is overwritten. A stored item that
// is not exactly 32 bytes is refused (status `decode`) and left as it is. Throws KeyStoreError.
// Blocks on the keychain: run it off the main thread. Without an argument it uses the installed
// host's keychain.
LoadedKey loadOrCreate(host::Keychain& keychain);
LoadedKey loadOrCreate();

// Deletes the key; a missing item is no error. Throws KeyStoreError.
void deleteKey(host::Keychain& keychain);
void deleteKey();

} // namespace corvella::ClipboardKeyStore
