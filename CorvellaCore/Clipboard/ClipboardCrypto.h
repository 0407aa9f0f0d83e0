#pragma once

#include "CorvellaCore/Clipboard/ClipboardContent.h"
#include "CorvellaCore/Clipboard/ClipboardPreview.h"
#include "CorvellaCore/Domain/SecretBytes.h"

#include <cstddef>
#include <span>
#include <string>

namespace corvella {

// Seals clipboard values for storage and computes the keyed identity of a content.
//
// A sealed blob is nonce (12 bytes) ‖ AES-256-GCM ciphertext of the value's JSON ‖ tag (16 bytes),
// with a fresh random nonce per seal and no associated data. The identity text is the lowercase
// hex HMAC-SHA256 of the content's identity bytes under `hashKey`, which is HKDF-SHA256 of the
// history key (no salt, info "corvella clipboard identity", 32 bytes).
//
// Immutable once made; usable from any thread. Both keys are wiped when the value goes away.
class ClipboardCrypto {
public:
    static constexpr std::size_t keyLength = 32;
    static constexpr std::size_t nonceLength = 12;
    static constexpr std::size_t tagLength = 16;
    static constexpr std::size_t overhead = nonceLength + tagLength;
    static constexpr std::string_view identityInfo = "corvella clipboard identity";

    // Throws ClipboardError when `key` is not exactly `keyLength` bytes.
    explicit ClipboardCrypto(SecretBytes key);

    // A new random history key from the system's secure random source. Throws ClipboardError
    // when no random bytes can be drawn.
    static SecretBytes newKey();
    // HKDF-SHA256 of `key` with no salt and `identityInfo`, 32 bytes.
    static SecretBytes deriveHashKey(const SecretBytes& key);

    const SecretBytes& key() const { return key_; }
    const SecretBytes& hashKey() const { return hashKey_; }

    ClipboardBytes seal(const ClipboardContent& content) const;
    ClipboardBytes seal(const ClipboardPreview& preview) const;
    ClipboardBytes sealBytes(std::span<const std::uint8_t> plaintext) const;

    // Each throws ClipboardError for a blob that is too short, fails its tag check (changed, or
    // sealed under another key) or does not decode.
    ClipboardContent openContent(std::span<const std::uint8_t> blob) const;
    ClipboardPreview openPreview(std::span<const std::uint8_t> blob) const;
    // The plaintext of a blob; the caller wipes it when it is sensitive.
    std::string openBytes(std::span<const std::uint8_t> blob) const;

    // 64 lowercase hexadecimal digits.
    std::string identityText(const ClipboardContent& content) const;

private:
    SecretBytes key_;
    SecretBytes hashKey_;
};

} // namespace corvella
