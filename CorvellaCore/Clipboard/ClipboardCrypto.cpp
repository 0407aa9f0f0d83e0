/*
 * Turns a clipboard value into JSON, then into a self-contained encrypted blob, and back, and
 * computes a keyed fingerprint of a content. The typed seal and open calls convert between values
 * and JSON and wipe that text; sealBytes and openBytes do the encryption and share one blob
 * layout, so the two must change together. The constructor checks the history key and derives the
 * second key before the object can be used. OpenSSL is reached through one process-wide table of
 * function pointers, filled on first use.
 */
#include "CorvellaCore/Clipboard/ClipboardCrypto.h"

#include "CorvellaCore/Clipboard/ClipboardError.h"

#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>
#include <string.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <type_traits>

#ifndef CORVELLA_LIBCRYPTO_SONAME
#define CORVELLA_LIBCRYPTO_SONAME "libcrypto.so.3"
#endif

namespace corvella {

namespace {

// OpenSSL's libcrypto, loaded the first time a key is made or used rather than with the program:
// loading it maps and relocates more than a megabyte that a run which never opens the clipboard
// history does not need. Each member is the library's function of the same name, with its own
// type. The library stays loaded for the rest of the process.
struct Libcrypto {
    // decltype only reads the type from OpenSSL's headers, so naming a function here creates no
    // link-time reference to it. A new function needs both a member here and a bind call in the
    // constructor; without the call its pointer would be left unset.
    decltype(&::RAND_bytes) RAND_bytes;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free;
    decltype(&::EVP_CIPHER_CTX_ctrl) EVP_CIPHER_CTX_ctrl;
    decltype(&::EVP_aes_256_gcm) EVP_aes_256_gcm;
    decltype(&::EVP_EncryptInit_ex) EVP_EncryptInit_ex;
    decltype(&::EVP_EncryptUpdate) EVP_EncryptUpdate;
    decltype(&::EVP_EncryptFinal_ex) EVP_EncryptFinal_ex;
    decltype(&::EVP_DecryptInit_ex) EVP_DecryptInit_ex;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex;
    decltype(&::EVP_KDF_fetch) EVP_KDF_fetch;
    decltype(&::EVP_KDF_free) EVP_KDF_free;
    decltype(&::EVP_KDF_CTX_new) EVP_KDF_CTX_new;
    decltype(&::EVP_KDF_CTX_free) EVP_KDF_CTX_free;
    decltype(&::EVP_KDF_derive) EVP_KDF_derive;
    decltype(&::OSSL_PARAM_construct_utf8_string) OSSL_PARAM_construct_utf8_string;
    decltype(&::OSSL_PARAM_construct_octet_string) OSSL_PARAM_construct_octet_string;
    decltype(&::OSSL_PARAM_construct_end) OSSL_PARAM_construct_end;
    decltype(&::EVP_Q_mac) EVP_Q_mac;

    // Throws ClipboardError, naming the library and what was missing, when it cannot be loaded.
    Libcrypto() {
        // RTLD_NOW resolves the library's symbols at once, so an unusable library fails here,
        // where it can be reported, and not in the middle of a later call. RTLD_LOCAL keeps its
        // symbols out of the lookup of libraries loaded afterwards.
        void* library = dlopen(CORVELLA_LIBCRYPTO_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            // dlerror clears its message as it returns it and may return null, so it is called
            // once and the result kept.
            const char* why = dlerror();
            throw ClipboardError("The clipboard history's cipher is not available: " +
                                 std::string(why ? why : CORVELLA_LIBCRYPTO_SONAME " could not be loaded") +
                                 ".");
        }
        // The pointer type is deduced from the member passed in, which lets one lambda serve
        // functions of different signatures. The name string has to match the member, since the
        // cast accepts whatever address dlsym finds.
        const auto bind = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            if (!function)
                throw ClipboardError(
                    "The clipboard history's cipher is not available: " CORVELLA_LIBCRYPTO_SONAME " has no " +
                    std::string(name) + ".");
        };
        bind(RAND_bytes, "RAND_bytes");
        bind(EVP_CIPHER_CTX_new, "EVP_CIPHER_CTX_new");
        bind(EVP_CIPHER_CTX_free, "EVP_CIPHER_CTX_free");
        bind(EVP_CIPHER_CTX_ctrl, "EVP_CIPHER_CTX_ctrl");
        bind(EVP_aes_256_gcm, "EVP_aes_256_gcm");
        bind(EVP_EncryptInit_ex, "EVP_EncryptInit_ex");
        bind(EVP_EncryptUpdate, "EVP_EncryptUpdate");
        bind(EVP_EncryptFinal_ex, "EVP_EncryptFinal_ex");
        bind(EVP_DecryptInit_ex, "EVP_DecryptInit_ex");
        bind(EVP_DecryptUpdate, "EVP_DecryptUpdate");
        bind(EVP_DecryptFinal_ex, "EVP_DecryptFinal_ex");
        bind(EVP_KDF_fetch, "EVP_KDF_fetch");
        bind(EVP_KDF_free, "EVP_KDF_free");
        bind(EVP_KDF_CTX_new, "EVP_KDF_CTX_new");
        bind(EVP_KDF_CTX_free, "EVP_KDF_CTX_free");
        bind(EVP_KDF_derive, "EVP_KDF_derive");
        bind(OSSL_PARAM_construct_utf8_string, "OSSL_PARAM_construct_utf8_string");
        bind(OSSL_PARAM_construct_octet_string, "OSSL_PARAM_construct_octet_string");
        bind(OSSL_PARAM_construct_end, "OSSL_PARAM_construct_end");
        bind(EVP_Q_mac, "EVP_Q_mac");
    }
};

// The library, loaded on the first call from any thread; a call after a failed load tries again.
const Libcrypto& libcrypto() {
    static const Libcrypto loaded;
    return loaded;
}

// EVP update calls take int lengths; larger values go through in pieces.
constexpr std::size_t maxChunk = 1 << 30;

// Holds no state, so CipherContext stays the size of a pointer. A context exists only after the
// library has loaded, so the call to libcrypto() here finds the table ready.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { libcrypto().EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

CipherContext newCipherContext() {
    CipherContext context(libcrypto().EVP_CIPHER_CTX_new());
    if (!context)
        throw ClipboardError("The clipboard item could not be sealed: the cipher is not available.");
    return context;
}

// Wipes a string of plaintext when it goes out of scope.
struct WipeOnExit {
    // A reference, so the string must outlive this object: declare the guard right after the
    // string, and it is destroyed first, while the buffer is still there.
    std::string& text;
    ~WipeOnExit() {
        // explicit_bzero is used because a plain memset on a buffer about to be freed may be
        // optimised away.
        if (!text.empty())
            explicit_bzero(text.data(), text.size());
    }
};

// Shared by both seal overloads; Value needs only a toJson() that returns the text. The blob is
// built before the guard runs, and the JSON is wiped even when sealBytes throws.
template <typename Value> ClipboardBytes sealJson(const ClipboardCrypto& crypto, const Value& value) {
    std::string json = value.toJson();
    WipeOnExit wipe{json};
    return crypto.sealBytes(std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
}

} // namespace

ClipboardCrypto::ClipboardCrypto(SecretBytes key) : key_(std::move(key)) {
    if (key_.size() != keyLength) {
        // Read before the key is cleared, because the message reports the length that was passed
        // in.
        const auto size = key_.size();
        key_.clear();
        throw ClipboardError("The clipboard history key is unusable: it is " + std::to_string(size) +
                             " bytes long instead of 32.");
    }
    // Derived once and kept, so identityText does not repeat the derivation for each content. It
    // also means that constructing the object loads libcrypto and can fail for that reason.
    hashKey_ = deriveHashKey(key_);
}

SecretBytes ClipboardCrypto::newKey() {
    const Libcrypto& ssl = libcrypto();
    SecretBytes key(keyLength);
    // RAND_bytes reports success only with 1; its other results mean the buffer must not be used
    // as a key.
    if (ssl.RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        throw ClipboardError(
            "A new clipboard history key could not be made: no secure random bytes are available.");
    return key;
}

// The result depends only on the key and the fixed info text, so the same history key gives the
// same identity key in every run, and identities computed earlier still compare equal. Changing
// the digest or the info text would change every identity.
SecretBytes ClipboardCrypto::deriveHashKey(const SecretBytes& key) {
    const Libcrypto& ssl = libcrypto();
    // The deleter is the loaded function pointer itself, so it is passed next to the object it
    // frees.
    std::unique_ptr<EVP_KDF, decltype(ssl.EVP_KDF_free)> kdf(ssl.EVP_KDF_fetch(nullptr, "HKDF", nullptr),
                                                             ssl.EVP_KDF_free);
    if (!kdf)
        throw ClipboardError("The clipboard identity key could not be derived: HKDF is not available.");
    std::unique_ptr<EVP_KDF_CTX, decltype(ssl.EVP_KDF_CTX_free)> context(ssl.EVP_KDF_CTX_new(kdf.get()),
                                                                         ssl.EVP_KDF_CTX_free);
    if (!context)
        throw ClipboardError("The clipboard identity key could not be derived.");

    // A writable array because the parameter constructor takes a non-const pointer. The length 0
    // given below tells OpenSSL to measure the string itself.
    char digest[] = "SHA256";
    std::string info(identityInfo);
    // These entries store pointers, not copies, so digest, info and key must stay alive and
    // unchanged until EVP_KDF_derive returns. The end entry is required: OpenSSL reads the array
    // until it meets it.
    const OSSL_PARAM params[] = {
        ssl.OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0),
        ssl.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<std::uint8_t*>(key.data()),
                                              key.size()),
        ssl.OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), info.size()),
        ssl.OSSL_PARAM_construct_end(),
    };
    SecretBytes derived(keyLength);
    if (ssl.EVP_KDF_derive(context.get(), derived.data(), derived.size(), params) != 1)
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
    // Sized once and never resized, so the three pointers below stay valid. For 5 bytes of
    // plaintext the blob has 12 + 5 + 16 = 33 bytes: nonce at 0 to 11, ciphertext at 12 to 16, tag
    // at 17 to 32.
    ClipboardBytes blob(nonceLength + plaintext.size() + tagLength);
    std::uint8_t* nonce = blob.data();
    std::uint8_t* ciphertext = blob.data() + nonceLength;
    std::uint8_t* tag = ciphertext + plaintext.size();
    const Libcrypto& ssl = libcrypto();
    // Drawn anew for each seal, because GCM loses its protection when a nonce repeats under the
    // same key. Sealing the same value twice therefore gives different blobs, so blobs cannot be
    // compared to find duplicates.
    if (ssl.RAND_bytes(nonce, static_cast<int>(nonceLength)) != 1)
        throw ClipboardError("The clipboard item could not be sealed: no secure random bytes are available.");

    auto context = newCipherContext();
    const auto fail = [] { return ClipboardError("The clipboard item could not be sealed."); };
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce supplied, since the nonce is read with the length set by then.
    if (ssl.EVP_EncryptInit_ex(context.get(), ssl.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength),
                                nullptr) != 1 ||
        ssl.EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key_.data(), nonce) != 1)
        throw fail();
    std::size_t done = 0;
    while (done < plaintext.size()) {
        // At most 1 GiB, so the cast to int below cannot overflow; 2.5 GiB goes through as 1, 1
        // and 0.5 GiB. An empty plaintext skips the loop and still gets a tag, giving a blob of 28
        // bytes.
        const std::size_t piece = std::min(maxChunk, plaintext.size() - done);
        int written = 0;
        // GCM puts out as many bytes as it takes in, so one offset serves both buffers and a
        // different count is treated as a failure.
        if (ssl.EVP_EncryptUpdate(context.get(), ciphertext + done, &written, plaintext.data() + done,
                                  static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece)
            throw fail();
        done += piece;
    }
    int finalWritten = 0;
    // The tag exists only after the final call, so it is fetched second. GCM has no padding, hence
    // no further bytes are expected from that call.
    if (ssl.EVP_EncryptFinal_ex(context.get(), ciphertext + done, &finalWritten) != 1 || finalWritten != 0 ||
        ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagLength), tag) != 1)
        throw fail();
    return blob;
}

std::string ClipboardCrypto::openBytes(std::span<const std::uint8_t> blob) const {
    // Has to come before the subtraction below, which would wrap around to a huge length for a
    // shorter blob. Exactly 28 bytes is allowed and stands for an empty plaintext.
    if (blob.size() < overhead)
        throw ClipboardError("The clipboard item is damaged: it is too short to hold sealed data.");
    const std::uint8_t* nonce = blob.data();
    const std::uint8_t* ciphertext = blob.data() + nonceLength;
    const std::size_t ciphertextLength = blob.size() - overhead;
    const std::uint8_t* tag = ciphertext + ciphertextLength;

    // One message for both causes, because a failed tag check cannot tell a changed blob from a
    // different key.
    const auto fail = [] {
        return ClipboardError(
            "The clipboard item could not be opened: it is damaged or was sealed with another key.");
    };
    const Libcrypto& ssl = libcrypto();
    auto context = newCipherContext();
    if (ssl.EVP_DecryptInit_ex(context.get(), ssl.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength),
                                nullptr) != 1 ||
        ssl.EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key_.data(), nonce) != 1)
        throw fail();

    std::string plaintext(ciphertextLength, '\0');
    // Runs on every way out, success included. Until the final call has accepted the tag the
    // buffer holds unverified plaintext, which must not leave this function.
    WipeOnExit wipeOnFailure{plaintext};
    std::size_t done = 0;
    while (done < ciphertextLength) {
        const std::size_t piece = std::min(maxChunk, ciphertextLength - done);
        int written = 0;
        if (ssl.EVP_DecryptUpdate(context.get(), reinterpret_cast<std::uint8_t*>(plaintext.data()) + done,
                                  &written, ciphertext + done, static_cast<int>(piece)) != 1 ||
            static_cast<std::size_t>(written) != piece)
            throw fail();
        done += piece;
    }
    // The tag is only read by the cipher; the parameter is not const in OpenSSL's signature.
    if (ssl.EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagLength),
                                const_cast<std::uint8_t*>(tag)) != 1)
        throw fail();
    int finalWritten = 0;
    // The tag is compared here, so it has to be set beforehand. Skipping this result would accept
    // altered data, since the update calls above succeed without any check of it.
    if (ssl.EVP_DecryptFinal_ex(context.get(), reinterpret_cast<std::uint8_t*>(plaintext.data()) + done,
                                &finalWritten) != 1)
        throw fail();
    // A copy, so that the buffer wiped on exit is the one the cipher wrote.
    return std::string(plaintext);
}

// openBytes has verified the tag by the time the JSON is parsed. The guard also wipes the text
// when fromJson throws.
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
    const Libcrypto& ssl = libcrypto();
    // EVP_MAX_MD_SIZE is room for the largest digest OpenSSL offers; the length check below then
    // insists on the 32 bytes of SHA-256, which fixes the text at 64 digits.
    unsigned char mac[EVP_MAX_MD_SIZE];
    std::size_t macLength = 0;
    if (!ssl.EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, hashKey_.data(), hashKey_.size(),
                       bytes.data(), bytes.size(), mac, sizeof mac, &macLength) ||
        macLength != 32)
        throw ClipboardError("The identity of the clipboard item could not be computed.");
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(macLength * 2);
    for (std::size_t i = 0; i < macLength; ++i) {
        // High half first, so the byte 0x3A becomes "3" and then "a".
        text += digits[mac[i] >> 4];
        text += digits[mac[i] & 0x0F];
    }
    return text;
}

} // namespace corvella
