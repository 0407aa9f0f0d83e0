#pragma once

#include "CorvellaCore/Domain/Expected.h"
#include "CorvellaCore/Domain/SecretBytes.h"
#include "Host/Keychain.h"

#include <cstdint>
#include <string>
#include <string_view>

// The clipboard history key, kept only in the user's keyring as one generic password item of 32
// raw random bytes; the database never holds it.
namespace corvella::ClipboardKeyStore {

inline constexpr std::string_view service = "com.morvantelsie.corvella.clipboard";
inline constexpr std::string_view account = "history-key";

struct LoadedKey {
    SecretBytes key;
    // True when this call made the key and stored it.
    bool isNew = false;
    // What the keyring did beyond storing the key (such as making the default keyring first), for
    // the log; empty otherwise.
    std::string note;
};

// Reads the key, or makes and stores a new one when the keyring positively answers that there is
// none (`itemNotFound`). A keyring that cannot be read (locked, missing, not answering, failing)
// is never taken for a missing key: nothing is made and nothing is overwritten. A stored item that
// is not exactly 32 bytes is refused (status `decode`) and left as it is. A failure carries the
// keyring's status and a description for the log: the text the user sees is made from the status
// (ClipboardStore), never from this description. Blocks on the keyring (it may prompt the user): run
// it off the main thread.
Expected<LoadedKey, host::KeychainStatus> loadOrCreate(host::Keychain& keychain);

// Deletes the key; a missing item is no failure.
Done<host::KeychainStatus> deleteKey(host::Keychain& keychain);

} // namespace corvella::ClipboardKeyStore
