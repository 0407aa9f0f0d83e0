/*
 * Checks how the clipboard history's key is loaded, created and deleted, against a simulated
 * keychain that records requests and can be told to fail. A load first reads the item, and only an
 * item that is absent leads to a new key being added. A read that fails, or a stored key of the
 * wrong length, ends the load with an error and leaves the item as it was. Tests either share the
 * simulated host's keychain or build one for each case.
 */
#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "Host/Simulated/SimulatedKeychain.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

using namespace corvella;
using KeychainStatus = host::KeychainStatus;
using Operation = host::SimulatedKeychain::Operation;

namespace {

const std::string service(ClipboardKeyStore::service);
const std::string account(ClipboardKeyStore::account);

// Tests using this count items or compare the whole request list, so they need it to be empty when
// they start.
host::SimulatedKeychain& keychain() {
    return test::simulatedHost().keychain;
}

} // namespace

TEST(ClipboardKeyStoreTest, TheFirstStartCreatesTheKeyAndLaterStartsFindIt) {
    const auto first = ClipboardKeyStore::loadOrCreate(keychain());
    ASSERT_TRUE(first) << first.text();
    EXPECT_TRUE(first->isNew);
    EXPECT_EQ(first->key.size(), 32u);
    // The names are spelled out here instead of taken from the constants, so changing a constant
    // fails this test: a key kept under the old name would no longer be found.
    EXPECT_EQ(keychain().item("com.morvantelsie.corvella.clipboard", "history-key"), first->key);

    const auto second = ClipboardKeyStore::loadOrCreate(keychain());
    ASSERT_TRUE(second) << second.text();
    EXPECT_FALSE(second->isNew);
    EXPECT_EQ(second->key, first->key);
    EXPECT_EQ(keychain().itemCount(), 1u);
}

TEST(ClipboardKeyStoreTest, DeletingMakesTheNextStartCreateADifferentKey) {
    const auto first = ClipboardKeyStore::loadOrCreate(keychain());
    ASSERT_TRUE(first) << first.text();
    EXPECT_TRUE(ClipboardKeyStore::deleteKey(keychain()));
    EXPECT_FALSE(keychain().item(service, account));
    const auto next = ClipboardKeyStore::loadOrCreate(keychain());
    ASSERT_TRUE(next) << next.text();
    EXPECT_TRUE(next->isNew);
    EXPECT_NE(next->key, first->key);
}

TEST(ClipboardKeyStoreTest, DeletingWhenThereIsNoKeySucceeds) {
    EXPECT_TRUE(ClipboardKeyStore::deleteKey(keychain()));
    // The removal is the single request: no read comes before it, and finding nothing to remove
    // counts as success.
    EXPECT_EQ(keychain().requests(),
              (std::vector<host::SimulatedKeychain::Request>{{Operation::remove, service, account}}));
}

TEST(ClipboardKeyStoreTest, AKeychainThatCannotBeReadIsNeverTakenForAMissingKey) {
    for (const auto status :
         {KeychainStatus::interactionNotAllowed, KeychainStatus::userCanceled, KeychainStatus::notAvailable,
          KeychainStatus::authFailed, KeychainStatus::noDefaultKeychain, KeychainStatus::internalComponent}) {
        const auto number = static_cast<std::int32_t>(status);
        SCOPED_TRACE(number);
        // Hides the function of the same name, so each status starts with an empty request list.
        host::SimulatedKeychain keychain;
        // A key of valid length is present, so the load can fail only through the status set next.
        keychain.setItem(service, account, SecretBytes(32));
        keychain.failCopy(status);
        const auto loaded = ClipboardKeyStore::loadOrCreate(keychain);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.kind(), status);
        EXPECT_NE(loaded.text().find(std::to_string(number)), std::string::npos) << loaded.text();
        // Nothing was added over the unreadable item.
        EXPECT_EQ(keychain.requests(),
                  (std::vector<host::SimulatedKeychain::Request>{{Operation::copy, service, account}}));
        EXPECT_EQ(keychain.item(service, account), SecretBytes(32));
    }
}

TEST(ClipboardKeyStoreTest, AFailedAddIsReportedAndTheNewKeyDropped) {
    // The read finds no item, so the load goes on to the add, which fails.
    keychain().failAdd(KeychainStatus::interactionNotAllowed);
    const auto loaded = ClipboardKeyStore::loadOrCreate(keychain());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.kind(), KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain().itemCount(), 0u);
}

TEST(ClipboardKeyStoreTest, AFailedDeleteIsReported) {
    const auto loaded = ClipboardKeyStore::loadOrCreate(keychain());
    ASSERT_TRUE(loaded) << loaded.text();
    const SecretBytes key = loaded->key;
    keychain().failDelete(KeychainStatus::interactionNotAllowed);
    const auto deleted = ClipboardKeyStore::deleteKey(keychain());
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.kind(), KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain().item(service, account), key);
}

TEST(ClipboardKeyStoreTest, AStoredKeyOfTheWrongLengthIsRefusedAndLeftAlone) {
    // 31 and 33 lie on either side of the accepted 32, and 0 shows that an empty item is not taken
    // for a missing one.
    for (const std::size_t length : {0u, 16u, 31u, 33u, 64u}) {
        SCOPED_TRACE(length);
        host::SimulatedKeychain keychain;
        keychain.setItem(service, account, SecretBytes(length));
        const auto loaded = ClipboardKeyStore::loadOrCreate(keychain);
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.kind(), KeychainStatus::decode);
        EXPECT_EQ(keychain.item(service, account), SecretBytes(length));
        // The one request is the read, so nothing was removed or added.
        EXPECT_EQ(keychain.requests().size(), 1u);
    }
}
