/*
 * Exercises the way from a content or preview to a sealed blob and back, and the keyed hash that
 * stands for a content's identity. Sealing writes the value as JSON and encrypts it with AES-GCM;
 * opening checks the tag before it parses the JSON, and a failure at either step is a
 * ClipboardError. The identity goes through a second key derived from the first. Tests with fixed
 * answers use a counting key, while the others draw new keys and check relations only. The last
 * two tests cover SecretBytes, which holds the keys.
 */
#include "CorvellaCore/Clipboard/ClipboardCrypto.h"
#include "CorvellaCore/Clipboard/ClipboardError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace corvella;

namespace {

// Reads two digits at a time, so "0a" becomes the one byte 10. An odd digit at the end is dropped
// without notice, so the literals must have even length.
ClipboardBytes fromHex(std::string_view hex) {
    ClipboardBytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// The key 00 01 02 ... 1f.
SecretBytes countingKey() {
    SecretBytes key(32);
    for (std::size_t i = 0; i < key.size(); ++i)
        key.data()[i] = static_cast<std::uint8_t>(i);
    return key;
}

// An empty text passes too, so callers check the length as well.
bool isLowercaseHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

} // namespace

// Expected values computed outside this code base: the derived key with `openssl kdf -keylen 32
// -kdfopt digest:SHA256 -kdfopt hexkey:<key> -kdfopt "info:corvella clipboard identity" HKDF` and
// by hand after RFC 5869 with Python's hmac module (salt of 32 zero bytes); the identities with
// `printf 'text:hello' | openssl dgst -sha256 -mac HMAC -macopt hexkey:<derived key>`; the sealed
// blobs with the AESGCM class of Python's `cryptography` package.
TEST(ClipboardCryptoTest, KnownAnswersForKeyDerivationAndIdentity) {
    const ClipboardCrypto crypto(countingKey());
    // Checked first because the identities below are computed with this derived key: if it is
    // wrong, they all fail with it.
    EXPECT_EQ(crypto.hashKey(),
              SecretBytes(fromHex("851a76cab38d8c784ee90a993a3ccb86849ea633e23714530d2ac19d834a5a32")));

    EXPECT_EQ(crypto.identityText({.text = "hello"}),
              "3b4626602f573ca08c97fbee9ae9dddb7ec3a26675608cb1c171337f48604496");
    // The hashed bytes are "files:/a\n/b", the same identity that the content itself reports.
    EXPECT_EQ(crypto.identityText({.filePaths = std::vector<std::string>{"/a", "/b"}}),
              "d17b91a0f6699210c32dca2adac341d8cf30f4cfdfe5924e3fa6fbf2db84363e");
    EXPECT_EQ(crypto.identityText({}), "ea14fd6a325b342d1124066ee6e45aa1c3843339c327fac0c18c10a54777104b");
    // A picture's identity is its PNG bytes alone, whatever text rides along.
    EXPECT_EQ(crypto.identityText({.text = "ignored", .png = ClipboardBytes{0x89, 'P', 'N', 'G'}}),
              "dcdc83e8e4fdb809bc746db9ab5e811ce587484bcf6abe6bc47ff075ebd2ec32");
    EXPECT_EQ(crypto.identityText({.text = "caf\xC3\xA9", .rtf = ClipboardBytes{'{', '}'}}),
              "f302369289b599325955deeaa8fe67d8ae004793c89b4242851c3b0b8599463c");
}

TEST(ClipboardCryptoTest, OpensBlobsSealedByAnotherImplementation) {
    const ClipboardCrypto crypto(countingKey());
    // The blob starts with the 12-byte nonce, here 01 to 0c, followed by the ciphertext and a
    // 16-byte tag. A change to this layout would leave rows already stored unreadable, and this
    // test would show it.
    const auto content =
        crypto.openContent(fromHex("0102030405060708090a0b0c7ec82eb094e0d2bc6eca062b7c7cc804602588"
                                   "92f23d31b1c92cdb1ec5eb0b5b93087b70f203e5e39d906d9b2b12a5"));
    // The path list is present and empty, which does not equal an absent one.
    EXPECT_EQ(content, (ClipboardContent{.text = "hello", .filePaths = std::vector<std::string>{}}));
    const auto preview = crypto.openPreview(
        fromHex("0102030405060708090a0b0c7ec82eb094e0d2bc6ec10221d3bac855de9026fd8593b6e21b1e0a6810616f8d"));
    EXPECT_EQ(preview.text, "caf\xC3\xA9");
}

TEST(ClipboardCryptoTest, SealingIsFreshEachTimeAndOpensBack) {
    const ClipboardCrypto crypto(ClipboardCrypto::newKey());
    const ClipboardContent content{.text = "secret", .rtf = ClipboardBytes{1, 2, 3}};
    const auto first = crypto.seal(content);
    const auto second = crypto.seal(content);
    EXPECT_NE(first, second);
    // The nonces are compared on their own, since a repeated nonce under one key would break
    // AES-GCM even where the texts differ.
    EXPECT_NE(ClipboardBytes(first.begin(), first.begin() + 12),
              ClipboardBytes(second.begin(), second.begin() + 12));
    // GCM does not pad, so a blob is as long as its JSON plus 12 bytes of nonce and 16 of tag.
    // This content makes 30 bytes of JSON and so a blob of 58.
    EXPECT_EQ(first.size(), content.toJson().size() + 28);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(crypto.openContent(first), content);
    EXPECT_EQ(crypto.openContent(second), content);

    const ClipboardPreview preview("secret", ClipboardBytes{9});
    EXPECT_EQ(crypto.openPreview(crypto.seal(preview)), preview);

    // The plaintext never shows in the blob.
    const std::string sealedText(first.begin(), first.end());
    EXPECT_EQ(sealedText.find("secret"), std::string::npos);
}

TEST(ClipboardCryptoTest, AnyChangedByteShortBlobOrOtherKeyFailsToOpen) {
    const ClipboardCrypto crypto(ClipboardCrypto::newKey());
    const auto blob = crypto.seal(ClipboardContent{.text = "abc"});
    // Flipping one bit at each position reaches the nonce, the ciphertext and the tag in turn. The
    // JSON here has 14 bytes, so the loop makes 42 attempts.
    for (std::size_t i = 0; i < blob.size(); ++i) {
        auto tampered = blob;
        tampered[i] ^= 0x01;
        EXPECT_THROW(crypto.openContent(tampered), ClipboardError) << "byte " << i;
    }
    // Nonce and tag need 28 bytes together, so 27 is the longest blob that must be refused for its
    // length alone.
    for (std::size_t length : {0u, 1u, 12u, 27u})
        EXPECT_THROW(crypto.openContent(ClipboardBytes(length, 0)), ClipboardError) << length;
    // A truncated or extended blob fails the tag check.
    EXPECT_THROW(crypto.openContent(ClipboardBytes(blob.begin(), blob.end() - 1)), ClipboardError);
    auto extended = blob;
    extended.push_back(0);
    EXPECT_THROW(crypto.openContent(extended), ClipboardError);

    const ClipboardCrypto other(ClipboardCrypto::newKey());
    EXPECT_THROW(other.openContent(blob), ClipboardError);
}

TEST(ClipboardCryptoTest, AuthenticPlaintextThatIsNotTheRightJsonFailsToOpen) {
    const ClipboardCrypto crypto(ClipboardCrypto::newKey());
    for (const std::string plaintext : {"", "not json", R"({"text":1})", R"([])"}) {
        const auto blob = crypto.sealBytes(
            std::span(reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size()));
        // Opening the raw bytes succeeds, which proves that the failures below come from reading
        // the JSON and not from the tag.
        EXPECT_EQ(crypto.openBytes(blob), plaintext);
        EXPECT_THROW(crypto.openContent(blob), ClipboardError) << plaintext;
        EXPECT_THROW(crypto.openPreview(blob), ClipboardError) << plaintext;
    }
    // A sealed content is not a preview (no "text" member).
    EXPECT_THROW(crypto.openPreview(crypto.seal(ClipboardContent{.png = ClipboardBytes{1}})), ClipboardError);
}

TEST(ClipboardCryptoTest, IdentityDependsOnKeyAndIdentityBytesOnly) {
    const auto key = ClipboardCrypto::newKey();
    // Two objects built apart from the same key must agree, because the repository stores the
    // identity text and has to find the same row again in a later run.
    const ClipboardCrypto a(key);
    const ClipboardCrypto b(key);
    const ClipboardCrypto other(ClipboardCrypto::newKey());
    const ClipboardContent plain{.text = "same"};
    // Differs from the plain content only in fields that the identity ignores.
    const ClipboardContent formatted{.text = "same", .rtf = ClipboardBytes{1}, .html = ClipboardBytes{2}};

    EXPECT_EQ(a.identityText(plain), b.identityText(plain));
    EXPECT_EQ(a.identityText(plain), a.identityText(formatted));
    EXPECT_NE(a.identityText(plain), other.identityText(plain));
    EXPECT_NE(a.identityText(plain), a.identityText({.text = "Same"}));
    for (const auto& content :
         {plain, ClipboardContent{.png = ClipboardBytes(1000, 7)}, ClipboardContent{}}) {
        const auto identity = a.identityText(content);
        // HMAC with SHA-256 gives 32 bytes whatever the input's length, and two digits for each
        // make 64.
        EXPECT_EQ(identity.size(), 64u);
        EXPECT_TRUE(isLowercaseHex(identity)) << identity;
    }
}

TEST(ClipboardCryptoTest, KeysOfAnyOtherLengthAreRefused) {
    // 31 and 33 are the neighbours of the one accepted length. 16 bytes would do for AES-128, but
    // is refused here as well.
    for (std::size_t length : {0u, 16u, 31u, 33u, 64u})
        EXPECT_THROW(ClipboardCrypto(SecretBytes(length)), ClipboardError) << length;
    EXPECT_NO_THROW(ClipboardCrypto(SecretBytes(32)));
    EXPECT_NE(ClipboardCrypto::newKey(), ClipboardCrypto::newKey());
    EXPECT_EQ(ClipboardCrypto::newKey().size(), 32u);
}

TEST(ClipboardCryptoTest, ContentThatCannotBeEncodedIsNotSealed) {
    const ClipboardCrypto crypto(ClipboardCrypto::newKey());
    // The preview's constructor accepts malformed bytes, so the error appears only when sealing
    // turns the text into JSON.
    EXPECT_THROW(crypto.seal(ClipboardContent{.text = "bad \xFF"}), ClipboardError);
    EXPECT_THROW(crypto.seal(ClipboardPreview("bad \xFF")), ClipboardError);
}

TEST(SecretBytesTest, CopiesCompareEqualAndMovesLeaveTheSourceEmpty) {
    SecretBytes key = countingKey();
    const SecretBytes copy = key;
    EXPECT_EQ(copy, key);
    SecretBytes moved = std::move(key);
    // The copy still equals the moved value after its source was emptied, so it holds bytes of its
    // own.
    EXPECT_EQ(moved, copy);
    EXPECT_TRUE(key.empty()); // NOLINT(bugprone-use-after-move)
    moved.clear();
    EXPECT_TRUE(moved.empty());
    EXPECT_NE(moved, copy);
}

TEST(SecretBytesTest, KeysThatDifferInAnyOneByteOrInLengthAreUnequal) {
    const SecretBytes key = countingKey();
    for (std::size_t i = 0; i < key.size(); ++i) {
        SCOPED_TRACE(i);
        SecretBytes other = key;
        // The comparison has to look at every position, so each byte is changed in turn and both
        // operand orders are tried.
        other.data()[i] ^= 0x80;
        EXPECT_NE(other, key);
        EXPECT_NE(key, other);
    }
    // The shorter key equals the first 31 bytes of the longer one. Comparing only the common
    // length would call them equal.
    const SecretBytes shorter(key.span().first(31));
    EXPECT_NE(shorter, key);
    EXPECT_NE(key, shorter);
    EXPECT_EQ(SecretBytes(), SecretBytes(std::size_t{0}));
}
