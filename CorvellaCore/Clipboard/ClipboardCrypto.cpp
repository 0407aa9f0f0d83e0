#include "CorvellaCore/Clipboard/ClipboardCrypto.h"

#include "CorvellaCore/Clipboard/ClipboardError.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace corvella {

namespace {

// EVP update calls take int lengths; larger values go through in pieces.
constexpr std::size_t maxChunk = 1 << 30;

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

CipherContext newCipherContext() {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context)
        throw ClipboardError("The clipboard item could not be sealed: the cipher is not available.");
    return context;
}

// Wipes a string of plaintext when it goes out of scope.
struct WipeOnExit {
    std::string& text;
    ~WipeOnExit() {
        if (!text.empty())
            OPENSSL_cleanse(text.data(), text.size());
    }
};

template <typename Value> ClipboardBytes sealJson(const ClipboardCrypto& crypto, const Value& value) {
    std::string json = value.toJson();
    WipeOnExit wipe{json};
    return crypto.sealBytes(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
}

} // namespace

ClipboardCrypto::ClipboardCrypto(SecretBytes key) : key_(std::move(key)) {
    if (key_.size() != keyLength) {
        const auto size = key_.size();
        key_.clear();
        throw ClipboardError("The clipboard history key is unusable: it is " + std::to_string(size) +
                             " bytes long instead of 32.");
    }
    hashKey_ = deriveHashKey(key_);
}

SecretBytes ClipboardCrypto::newKey() {
    SecretBytes key(keyLength);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw ClipboardError(
            "A new clipboard history key could not be made: no secure random bytes are available.");
    return key;
}

SecretBytes ClipboardCrypto::deriveHashKey(const SecretBytes& key) {
    std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr),
                                                          &EVP_KDF_free);
    if (!kdf)
        throw ClipboardError("The clipboard identity key could not be derived: HKDF is not available.");
    std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> context(EVP_KDF_CTX_new(kdf.get()),
                                                                      &EVP_KDF_CTX_free);
    if (!context)
        throw ClipboardError("The clipboard identity key could not be derived.");

    char digest[] = "SHA256";
    std::string info(identityInfo);
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.data()),
                                          key.size()),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        OSSL_PARAM_construct_end(),
    };
    SecretBytes derived(keyLength);
    if (EVP_KDF_derive(context.get(), derived.data(), derived.size(), params) != 1)
        throw ClipboardError("The clipboard identity key could not be derived.");
    return derived;
}

ClipboardBytes ClipboardCrypto::seal(const ClipboardContent& content) const {
    return sealJson(*this, content);
}

ClipboardBytes ClipboardCrypto::seal(const ClipboardPreview& preview) const {
    return sealJson(*this, preview);
}

ClipboardBytes ClipboardCrypto::sealBytes(std::span<const std::uint8_t> plaintext) const {
    ClipboardBytes blob(nonceLength + plaintext.size() + tagLength);
    std::uint8_t* nonce = blob.data();
    std::uint8_t* ciphertext = blob.data() + nonceLength;
    std::uint8_t* tag = ciphertext + plaintext.size();
    if (RAND_bytes(nonce, static_cast<int>(nonceLength)) != 1)
        throw ClipboardError("The clipboard item could not be sealed: no secure random bytes are available.");

    auto context = newCipherContext();
    const auto fail = [] { return ClipboardError("The clipboard item could not be sealed."); };
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) !=
            1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key_.data(), nonce) != 1)
        throw fail();
    std::size_t done = 0;
    while (done < plaintext.size()) {
        const std::size_t piece = std::min(maxChunk, plaintext.size() - done);
        int written = 0;
        if (EVP_EncryptUpdate(context.get(), ciphertext + done, &written, plaintext.data() + done,
                              static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece)
            throw fail();
        done += piece;
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(context.get(), ciphertext + done, &finalWritten) != 1 || finalWritten != 0 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagLength), tag) != 1)
        throw fail();
    return blob;
}

std::string ClipboardCrypto::openBytes(std::span<const std::uint8_t> blob) const {
    if (blob.size() < overhead)
        throw ClipboardError("The clipboard item is damaged: it is too short to hold sealed data.");
    const std::uint8_t* nonce = blob.data();
    const std::uint8_t* ciphertext = blob.data() + nonceLength;
    const std::size_t ciphertextLength = blob.size() - overhead;
    const std::uint8_t* tag = ciphertext + ciphertextLength;

    const auto fail = [] {
        return ClipboardError(
            "The clipboard item could not be opened: it is damaged or was sealed with another key.");
    };
    auto context = newCipherContext();
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) !=
            1 ||
        EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key_.data(), nonce) != 1)
        throw fail();

    std::string plaintext(ciphertextLength, '\0');
    WipeOnExit wipeOnFailure{plaintext};
    std::size_t done = 0;
    while (done < ciphertextLength) {
        const std::size_t piece = std::min(maxChunk, ciphertextLength - done);
        int written = 0;
        if (EVP_DecryptUpdate(context.get(), reinterpret_cast<std::uint8_t*>(plaintext.data()) + done,
                              &written, ciphertext + done, static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece)
            throw fail();
        done += piece;
    }
    // The tag is only read by the cipher; the parameter is not const in OpenSSL's signature.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagLength),
                            const_cast<std::uint8_t*>(tag)) != 1)
        throw fail();
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(context.get(), reinterpret_cast<std::uint8_t*>(plaintext.data()) + done,
                            &finalWritten) != 1)
        throw fail();
    // A copy, so that the buffer wiped on exit is the one the cipher wrote.
    return std::string(plaintext);
}

ClipboardContent ClipboardCrypto::openContent(std::span<const std::uint8_t> blob) const {
    std::string json = openBytes(blob);
    WipeOnExit wipe{json};
    return ClipboardContent::fromJson(json);
}

ClipboardPreview ClipboardCrypto::openPreview(std::span<const std::uint8_t> blob) const {
    std::string json = openBytes(blob);
    WipeOnExit wipe{json};
    return ClipboardPreview::fromJson(json);
}

std::string ClipboardCrypto::identityText(const ClipboardContent& content) const {
    const ClipboardBytes bytes = content.identity();
    unsigned char mac[EVP_MAX_MD_SIZE];
    std::size_t macLength = 0;
    if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, hashKey_.data(), hashKey_.size(),
                   bytes.data(), bytes.size(), mac, sizeof mac, &macLength) ||
        macLength != 32)
        throw ClipboardError("The identity of the clipboard item could not be computed.");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(macLength * 2);
    for (std::size_t i = 0; i < macLength; ++i) {
        text += digits[mac[i] >> 4];
        text += digits[mac[i] & 0x0F];
    }
    return text;
}

} // namespace corvella
