#include "Host/Linux/LinuxKeychain.h"
#include "Host/Simulated/SimulatedKeychain.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

using namespace corvella;
namespace KeychainStatus = host::KeychainStatus;

namespace {

class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

SecretBytes key(std::uint8_t fill) {
    SecretBytes bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes.data()[i] = fill;
    return bytes;
}

} // namespace

// With no session bus, and so no secret service, every call fails truthfully: nothing is
// reported as found, added or deleted, and nothing is written anywhere in the user's folders.
TEST(LinuxKeychain, WithoutASecretServiceEveryCallFailsAsNotAvailable) {
    test::TemporaryDirectory home;
    ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.file("no-bus-here").string());
    ScopedEnvironment homeVariable("HOME", home.path().string());
    ScopedEnvironment data("XDG_DATA_HOME", home.file("data").string());
    ScopedEnvironment config("XDG_CONFIG_HOME", home.file("config").string());

    host::LinuxKeychain keychain;
    const auto lookup = keychain.copyGenericPassword("com.morvantelsie.corvella.clipboard", "history-key");
    EXPECT_EQ(lookup.result.status, KeychainStatus::notAvailable) << lookup.result.message;
    EXPECT_FALSE(lookup.data);
    EXPECT_FALSE(lookup.result.message.empty());

    const auto added =
        keychain.addGenericPassword("com.morvantelsie.corvella.clipboard", "history-key", key(7));
    EXPECT_EQ(added.status, KeychainStatus::notAvailable) << added.message;

    const auto deleted = keychain.deleteGenericPassword("com.morvantelsie.corvella.clipboard", "history-key");
    EXPECT_EQ(deleted.status, KeychainStatus::notAvailable) << deleted.message;

    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST(SimulatedKeychain, BehavesLikeAKeychainOfGenericPasswords) {
    host::SimulatedKeychain keychain;
    EXPECT_EQ(keychain.copyGenericPassword("s", "a").result.status, KeychainStatus::itemNotFound);
    EXPECT_TRUE(keychain.addGenericPassword("s", "a", key(1)).ok());
    // Adding never replaces.
    EXPECT_EQ(keychain.addGenericPassword("s", "a", key(2)).status, KeychainStatus::duplicateItem);
    EXPECT_EQ(keychain.copyGenericPassword("s", "a").data, key(1));
    // Items are told apart by service and account.
    EXPECT_EQ(keychain.copyGenericPassword("s", "b").result.status, KeychainStatus::itemNotFound);
    EXPECT_TRUE(keychain.deleteGenericPassword("s", "a").ok());
    EXPECT_EQ(keychain.deleteGenericPassword("s", "a").status, KeychainStatus::itemNotFound);

    keychain.failAdd(KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain.addGenericPassword("s", "a", key(3)).status, KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain.itemCount(), 0u);
    keychain.failAdd(std::nullopt);
    EXPECT_TRUE(keychain.addGenericPassword("s", "a", key(3)).ok());
    EXPECT_EQ(keychain.requests().size(), 9u);
}
