#include "CorvellaApp/Clipboard/ClipboardKeyStore.h"
#include "Host/Simulated/SimulatedKeychain.h"
#include "tests/support/SimulatedHostFixture.h"

#include <gtest/gtest.h>

using namespace corvella;
namespace KeychainStatus = host::KeychainStatus;
using Operation = host::SimulatedKeychain::Operation;

namespace {

const std::string service(ClipboardKeyStore::service);
const std::string account(ClipboardKeyStore::account);

host::SimulatedKeychain& keychain() {
    return test::simulatedHost().keychain;
}

} // namespace

TEST(ClipboardKeyStoreTest, TheFirstStartCreatesTheKeyAndLaterStartsFindIt) {
    const auto first = ClipboardKeyStore::loadOrCreate(keychain());
    EXPECT_TRUE(first.isNew);
    EXPECT_EQ(first.key.size(), 32u);
    EXPECT_EQ(keychain().item("com.morvantelsie.corvella.clipboard", "history-key"), first.key);

    const auto second = ClipboardKeyStore::loadOrCreate(keychain());
    EXPECT_FALSE(second.isNew);
    EXPECT_EQ(second.key, first.key);
    EXPECT_EQ(keychain().itemCount(), 1u);
}

TEST(ClipboardKeyStoreTest, DeletingMakesTheNextStartCreateADifferentKey) {
    const auto first = ClipboardKeyStore::loadOrCreate(keychain());
    ClipboardKeyStore::deleteKey(keychain());
    EXPECT_FALSE(keychain().item(service, account));
    const auto next = ClipboardKeyStore::loadOrCreate(keychain());
    EXPECT_TRUE(next.isNew);
    EXPECT_NE(next.key, first.key);
}

TEST(ClipboardKeyStoreTest, DeletingWhenThereIsNoKeySucceeds) {
    EXPECT_NO_THROW(ClipboardKeyStore::deleteKey(keychain()));
    EXPECT_EQ(keychain().requests(),
              (std::vector<host::SimulatedKeychain::Request>{{Operation::remove, service, account}}));
}

TEST(ClipboardKeyStoreTest, AKeychainThatCannotBeReadIsNeverTakenForAMissingKey) {
    for (const auto status :
         {KeychainStatus::interactionNotAllowed, KeychainStatus::userCanceled, KeychainStatus::notAvailable,
          KeychainStatus::authFailed, KeychainStatus::noDefaultKeychain, KeychainStatus::internalComponent}) {
        SCOPED_TRACE(status);
        host::SimulatedKeychain keychain;
        keychain.setItem(service, account, SecretBytes(32));
        keychain.failCopy(status);
        try {
            ClipboardKeyStore::loadOrCreate(keychain);
            FAIL() << "no error";
        } catch (const ClipboardKeyStore::KeyStoreError& error) {
            EXPECT_EQ(error.status(), status);
            EXPECT_NE(std::string(error.what()).find(std::to_string(status)), std::string::npos)
                << error.what();
        }
        // Nothing was added over the unreadable item.
        EXPECT_EQ(keychain.requests(),
                  (std::vector<host::SimulatedKeychain::Request>{{Operation::copy, service, account}}));
        EXPECT_EQ(keychain.item(service, account), SecretBytes(32));
    }
}

TEST(ClipboardKeyStoreTest, AFailedAddIsReportedAndTheNewKeyDropped) {
    keychain().failAdd(KeychainStatus::interactionNotAllowed);
    try {
        ClipboardKeyStore::loadOrCreate(keychain());
        FAIL() << "no error";
    } catch (const ClipboardKeyStore::KeyStoreError& error) {
        EXPECT_EQ(error.status(), KeychainStatus::interactionNotAllowed);
    }
    EXPECT_EQ(keychain().itemCount(), 0u);
}

TEST(ClipboardKeyStoreTest, AFailedDeleteIsReported) {
    const auto key = ClipboardKeyStore::loadOrCreate(keychain()).key;
    keychain().failDelete(KeychainStatus::interactionNotAllowed);
    EXPECT_THROW(ClipboardKeyStore::deleteKey(keychain()), ClipboardKeyStore::KeyStoreError);
    EXPECT_EQ(keychain().item(service, account), key);
}

TEST(ClipboardKeyStoreTest, AStoredKeyOfTheWrongLengthIsRefusedAndLeftAlone) {
    for (const std::size_t length : {0u, 16u, 31u, 33u, 64u}) {
        SCOPED_TRACE(length);
        host::SimulatedKeychain keychain;
        keychain.setItem(service, account, SecretBytes(length));
        try {
            ClipboardKeyStore::loadOrCreate(keychain);
            FAIL() << "no error";
        } catch (const ClipboardKeyStore::KeyStoreError& error) {
            EXPECT_EQ(error.status(), KeychainStatus::decode);
        }
        EXPECT_EQ(keychain.item(service, account), SecretBytes(length));
        EXPECT_EQ(keychain.requests().size(), 1u);
    }
}
