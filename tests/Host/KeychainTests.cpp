#include "Host/Linux/DBus/KeyringHelperProtocol.h"
#include "Host/Linux/DBus/LinuxDesktopKeyring.h"
#include "Host/Linux/DBus/LinuxKeychain.h"
#include "Host/Linux/DBus/LinuxKeyringClient.h"
#include "Host/Simulated/SimulatedKeychain.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/PrivateKWallet.h"
#include "tests/support/PrivateKeyring.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace corvella;
using KeychainStatus = host::KeychainStatus;

namespace {

// The status of a keychain call (`success` when it worked), its text (empty when it worked) and the
// data it read, as the checks below read them.
template <class T> KeychainStatus statusOf(const Expected<T, KeychainStatus>& answer) {
    return answer ? KeychainStatus::success : answer.kind();
}
template <class T> std::string textOf(const Expected<T, KeychainStatus>& answer) {
    return answer ? std::string() : answer.text();
}
std::optional<SecretBytes> dataOf(const Expected<SecretBytes, KeychainStatus>& lookup) {
    if (!lookup)
        return std::nullopt;
    return *lookup;
}

const std::string service = "com.morvantelsie.corvella.clipboard";
const std::string account = "history-key";

SecretBytes key(std::uint8_t fill) {
    SecretBytes bytes(32);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes.data()[i] = fill;
    return bytes;
}

// Runs a blocking keychain call on a thread of its own while this thread keeps delivering D-Bus
// messages to the stand-in service.
template <class F> auto besideTheEventLoop(F call) {
    auto result = std::async(std::launch::async, std::move(call));
    QElapsedTimer timer;
    timer.start();
    while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return result.get();
}

// The secret as it travels over the bus: session, parameters, value, content type.
struct WireSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

} // namespace

Q_DECLARE_METATYPE(WireSecret)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const WireSecret& secret) {
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, WireSecret& secret) {
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

using Attributes = QMap<QString, QString>;

// A stand-in for the desktop's secret service: one collection behind the "default" alias, whose
// items can be locked, secrets passed in the clear ("plain" sessions only, as the protocol allows).
class FakeSecretService final : public QDBusVirtualObject {
public:
    struct Item {
        QString path;
        Attributes attributes;
        QString label;
        QByteArray value;
        bool locked = false;
    };

    explicit FakeSecretService(QDBusConnection connection) : connection_(std::move(connection)) {
        qDBusRegisterMetaType<WireSecret>();
        qDBusRegisterMetaType<QMap<QDBusObjectPath, WireSecret>>();
        qDBusRegisterMetaType<Attributes>();
    }

    std::vector<Item> items;
    // While set, creating an item fails with this D-Bus error name.
    QString createError;
    // While set, a request to unlock items is turned down (the user dismissed the prompt).
    bool refuseUnlock = false;
    // While set, an unlock asks for a prompt that never completes (nobody answers it).
    bool promptNeverAnswered = false;
    // While set, an unlock of items unlocks them and answers with the collection that holds them,
    // as a keyring daemon that unlocks whole keyrings does.
    bool unlockAnswersWithTheCollection = false;
    // The prompts dismissed by the caller.
    int dismissedPrompts = 0;
    // The prompts the caller asked to show.
    int shownPrompts = 0;
    // Whether the last item was created with "replace an item of the same attributes".
    bool createdWithReplace = false;
    // So many encrypted sessions are turned down as a service does that cannot read the client's
    // key (KDE Wallet's, now and then); the later ones are answered as usual.
    int refusedClientKeys = 0;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString member = message.member();
        const QVariantList arguments = message.arguments();
        if (message.interface() == QStringLiteral("org.freedesktop.DBus.Properties")) {
            if (member == QStringLiteral("Get") &&
                arguments.value(1).toString() == QStringLiteral("Locked")) {
                if (const Item* item = itemAt(message.path()))
                    return reply(message, {QVariant::fromValue(QDBusVariant(item->locked))});
            }
            if (member != QStringLiteral("GetAll"))
                return fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"));
            QVariantMap properties;
            if (message.path() == servicePath) {
                properties = {{QStringLiteral("Collections"),
                               QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collectionPath)})}};
            } else if (message.path() == collectionPath) {
                QList<QDBusObjectPath> paths;
                for (const auto& item : items)
                    paths.push_back(QDBusObjectPath(item.path));
                properties = {{QStringLiteral("Items"), QVariant::fromValue(paths)},
                              {QStringLiteral("Label"), QStringLiteral("Login")},
                              {QStringLiteral("Locked"), false},
                              {QStringLiteral("Created"), QVariant::fromValue(quint64{0})},
                              {QStringLiteral("Modified"), QVariant::fromValue(quint64{0})}};
            } else if (const Item* item = itemAt(message.path())) {
                properties = {{QStringLiteral("Locked"), item->locked},
                              {QStringLiteral("Attributes"), QVariant::fromValue(item->attributes)},
                              {QStringLiteral("Label"), item->label},
                              {QStringLiteral("Created"), QVariant::fromValue(quint64{0})},
                              {QStringLiteral("Modified"), QVariant::fromValue(quint64{0})}};
            }
            return reply(message, {QVariant::fromValue(properties)});
        }
        if (member == QStringLiteral("OpenSession")) {
            if (arguments.value(0).toString() != QStringLiteral("plain") && refusedClientKeys > 0) {
                --refusedClientKeys;
                connection_.send(
                    message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                             QStringLiteral("Client public key size is invalid")));
                return true;
            }
            if (arguments.value(0).toString() != QStringLiteral("plain"))
                return fail(message, QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
            return reply(message, {QVariant::fromValue(QDBusVariant(QString())),
                                   QVariant::fromValue(QDBusObjectPath(sessionPath))});
        }
        if (member == QStringLiteral("SearchItems")) {
            const auto wanted = qdbus_cast<Attributes>(arguments.value(0));
            QList<QDBusObjectPath> unlocked;
            QList<QDBusObjectPath> locked;
            for (const auto& item : items) {
                bool matches = true;
                for (auto it = wanted.begin(); it != wanted.end(); ++it)
                    matches = matches && item.attributes.value(it.key()) == it.value();
                if (matches)
                    (item.locked ? locked : unlocked).push_back(QDBusObjectPath(item.path));
            }
            return reply(message, {QVariant::fromValue(unlocked), QVariant::fromValue(locked)});
        }
        if (member == QStringLiteral("GetSecrets")) {
            QMap<QDBusObjectPath, WireSecret> secrets;
            for (const auto& path : qdbus_cast<QList<QDBusObjectPath>>(arguments.value(0))) {
                if (const Item* item = itemAt(path.path()); item && !item->locked)
                    secrets.insert(path, secretOf(*item));
            }
            return reply(message, {QVariant::fromValue(secrets)});
        }
        if (member == QStringLiteral("GetSecret")) {
            const Item* item = itemAt(message.path());
            if (!item || item->locked)
                return fail(message, QStringLiteral("org.freedesktop.Secret.Error.IsLocked"));
            return reply(message, {QVariant::fromValue(secretOf(*item))});
        }
        if (member == QStringLiteral("ReadAlias"))
            return reply(message, {QVariant::fromValue(QDBusObjectPath(collectionPath))});
        if (member == QStringLiteral("Unlock") && promptNeverAnswered)
            return reply(message, {QVariant::fromValue(QList<QDBusObjectPath>{}),
                                   QVariant::fromValue(QDBusObjectPath(promptPath))});
        if (member == QStringLiteral("Prompt")) {
            ++shownPrompts;
            return reply(message, {}); // and no Completed signal ever follows
        }
        if (member == QStringLiteral("Dismiss")) {
            ++dismissedPrompts;
            reply(message, {});
            QDBusMessage completed = QDBusMessage::createSignal(
                promptPath, QStringLiteral("org.freedesktop.Secret.Prompt"), QStringLiteral("Completed"));
            // The result of an unlock prompt: the objects unlocked, none.
            completed << true
                      << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>{})));
            connection_.send(completed);
            return true;
        }
        if (member == QStringLiteral("Unlock")) {
            QList<QDBusObjectPath> unlocked;
            for (const auto& path : qdbus_cast<QList<QDBusObjectPath>>(arguments.value(0))) {
                for (auto& item : items) {
                    if (item.path == path.path() && !refuseUnlock) {
                        item.locked = false;
                        unlocked.push_back(unlockAnswersWithTheCollection ? QDBusObjectPath(collectionPath)
                                                                          : path);
                    }
                }
            }
            return reply(message, {QVariant::fromValue(unlocked), QVariant::fromValue(QDBusObjectPath("/"))});
        }
        if (member == QStringLiteral("CreateItem")) {
            if (!createError.isEmpty())
                return fail(message, createError);
            const auto properties = qdbus_cast<QVariantMap>(arguments.value(0));
            createdWithReplace = arguments.value(2).toBool();
            const auto secret = qdbus_cast<WireSecret>(arguments.value(1));
            Item item{collectionPath + QStringLiteral("/") + QString::number(++lastItem),
                      qdbus_cast<Attributes>(
                          properties.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes"))),
                      properties.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString(),
                      secret.value};
            items.push_back(item);
            return reply(message, {QVariant::fromValue(QDBusObjectPath(item.path)),
                                   QVariant::fromValue(QDBusObjectPath("/"))});
        }
        if (member == QStringLiteral("Delete")) {
            std::erase_if(items, [&](const Item& item) { return item.path == message.path(); });
            return reply(message, {QVariant::fromValue(QDBusObjectPath("/"))});
        }
        if (member == QStringLiteral("Close"))
            return reply(message, {});
        return fail(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

private:
    const Item* itemAt(const QString& path) const {
        for (const auto& item : items) {
            if (item.path == path)
                return &item;
        }
        return nullptr;
    }

    static WireSecret secretOf(const Item& item) {
        return WireSecret{
            QDBusObjectPath(sessionPath), {}, item.value, QStringLiteral("application/octet-stream")};
    }

    bool reply(const QDBusMessage& message, const QVariantList& values) {
        connection_.send(message.createReply(values));
        return true;
    }

    bool fail(const QDBusMessage& message, const QString& name) {
        connection_.send(message.createErrorReply(name, QStringLiteral("refused by the stand-in")));
        return true;
    }

    inline static const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
    inline static const QString sessionPath = QStringLiteral("/org/freedesktop/secrets/session/s1");
    inline static const QString promptPath = QStringLiteral("/org/freedesktop/secrets/prompt/p1");
    inline static const QString collectionPath = QStringLiteral("/org/freedesktop/secrets/collection/login");

    QDBusConnection connection_;
    int lastItem = 0;
};

// Checks that every call of the binding fails as "no secret service" and leaves the user's
// folders untouched.
void expectEveryCallFailsAsNotAvailable(const test::TemporaryDirectory& home) {
    host::LinuxKeychain keychain;
    const auto lookup = keychain.copyGenericPassword(service, account);
    EXPECT_EQ(statusOf(lookup), KeychainStatus::notAvailable) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    EXPECT_NE(textOf(lookup).find("no secret service"), std::string::npos) << textOf(lookup);

    const auto added = keychain.addGenericPassword(service, account, key(7));
    EXPECT_EQ(statusOf(added), KeychainStatus::notAvailable) << textOf(added);

    const auto deleted = keychain.deleteGenericPassword(service, account);
    EXPECT_EQ(statusOf(deleted), KeychainStatus::notAvailable) << textOf(deleted);

    // The key went nowhere else: no keyring file, no fallback.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

// A stand-in Secret Service on a private bus of its own, which the session bus address names while
// it lives. `ready` is false when the bus could not be started (the test skips) and the stand-in
// is not served on it otherwise (the test fails).
class SecretServiceOnBus {
public:
    explicit SecretServiceOnBus(const QString& connectionName)
        : connectionName_(connectionName),
          address_("DBUS_SESSION_BUS_ADDRESS", bus_.address().toStdString()),
          connection_(QDBusConnection::connectToBus(bus_.address(), connectionName)),
          fake_(connection_) {
        served_ = !bus_.address().isEmpty() && connection_.isConnected() &&
                  connection_.registerVirtualObject(QStringLiteral("/org/freedesktop/secrets"), &fake_,
                                                    QDBusConnection::SubPath) &&
                  connection_.registerService(QStringLiteral("org.freedesktop.secrets"));
    }
    ~SecretServiceOnBus() {
        connection_.unregisterService(QStringLiteral("org.freedesktop.secrets"));
        connection_.unregisterObject(QStringLiteral("/org/freedesktop/secrets"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(connectionName_);
    }
    SecretServiceOnBus(const SecretServiceOnBus&) = delete;
    SecretServiceOnBus& operator=(const SecretServiceOnBus&) = delete;

    bool hasBus() const { return !bus_.address().isEmpty(); }
    bool served() const { return served_; }
    FakeSecretService& fake() { return fake_; }

    // The item of `service` and `account` in the login collection, locked behind an unlock prompt
    // nobody answers.
    void holdALockedItemNobodyUnlocks() {
        fake_.items.push_back(
            {QStringLiteral("/org/freedesktop/secrets/collection/login/1"),
             {{QStringLiteral("xdg:schema"), QStringLiteral("com.morvantelsie.corvella.GenericPassword")},
              {QStringLiteral("service"), QString::fromStdString(service)},
              {QStringLiteral("account"), QString::fromStdString(account)}},
             QStringLiteral("key"),
             QByteArray(32, '\x07'),
             true});
        fake_.promptNeverAnswered = true;
    }

private:
    const QString connectionName_;
    test::PrivateBus bus_;
    test::ScopedEnvironment address_;
    QDBusConnection connection_;
    FakeSecretService fake_;
    bool served_ = false;
};

} // namespace

// With no session bus at all (as on a headless machine), every call fails truthfully at once:
// nothing is reported as found, added or deleted, and nothing is written anywhere.
TEST(LinuxKeychainTest, WithoutASessionBusEveryCallFailsAsNotAvailable) {
    test::TemporaryDirectory home;
    test::TemporaryDirectory runtime;
    test::ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    test::ScopedEnvironment display("DISPLAY", std::nullopt);
    test::ScopedEnvironment runtimeDirectory("XDG_RUNTIME_DIR", runtime.path().string());
    test::ScopedEnvironment homeVariable("HOME", home.path().string());
    test::ScopedEnvironment data("XDG_DATA_HOME", home.file("data").string());
    test::ScopedEnvironment config("XDG_CONFIG_HOME", home.file("config").string());
    expectEveryCallFailsAsNotAvailable(home);

    // A bus address that leads nowhere fails the same way.
    test::ScopedEnvironment deadBus("DBUS_SESSION_BUS_ADDRESS",
                                    "unix:path=" + home.file("no-bus-here").string());
    expectEveryCallFailsAsNotAvailable(home);
}

TEST(LinuxKeychainTest, ABusWithoutASecretServiceFailsAsNotAvailable) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    test::TemporaryDirectory home;
    test::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
    test::ScopedEnvironment homeVariable("HOME", home.path().string());
    test::ScopedEnvironment data("XDG_DATA_HOME", home.file("data").string());
    expectEveryCallFailsAsNotAvailable(home);
}

// A session whose key the service could not read is asked for again, with a new key, a few times.
TEST(LinuxKeychainTest, ASessionRefusedForItsKeyIsAskedForAgain) {
    SecretServiceOnBus standIn(QStringLiteral("corvella-test-secret-service"));
    if (!standIn.hasBus())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(standIn.served());
    FakeSecretService& fake = standIn.fake();
    host::LinuxKeychain keychain;

    fake.refusedClientKeys = 2;
    auto result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(7)); });
    ASSERT_TRUE(result.ok()) << textOf(result);
    EXPECT_EQ(fake.refusedClientKeys, 0);
    EXPECT_EQ(fake.items.size(), 1u);

    // A service that never reads the key: the call fails with its reason, not for ever.
    fake.refusedClientKeys = 100;
    const auto lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::internalComponent);
    EXPECT_NE(textOf(lookup).find("public key"), std::string::npos) << textOf(lookup);
    EXPECT_GT(fake.refusedClientKeys, 90);
}

TEST(LinuxKeychainTest, StoresReadsAndDeletesThroughTheSecretService) {
    SecretServiceOnBus standIn(QStringLiteral("corvella-test-secret-service"));
    if (!standIn.hasBus())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(standIn.served());
    FakeSecretService& fake = standIn.fake();

    host::LinuxKeychain keychain;
    auto lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::itemNotFound) << textOf(lookup);

    auto result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(7)); });
    ASSERT_TRUE(result.ok()) << textOf(result);
    ASSERT_EQ(fake.items.size(), 1u);
    EXPECT_EQ(fake.items[0].attributes.value(QStringLiteral("service")), QString::fromStdString(service));
    EXPECT_EQ(fake.items[0].attributes.value(QStringLiteral("account")), QString::fromStdString(account));
    EXPECT_EQ(fake.items[0].value, QByteArray(32, '\x07'));
    EXPECT_FALSE(fake.createdWithReplace);

    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    ASSERT_TRUE(lookup.ok()) << textOf(lookup);
    EXPECT_EQ(dataOf(lookup), key(7));
    // Another account is another item.
    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, "other"); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::itemNotFound);

    // Adding never replaces the item that is there.
    result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(9)); });
    EXPECT_EQ(statusOf(result), KeychainStatus::duplicateItem);
    ASSERT_EQ(fake.items.size(), 1u);
    EXPECT_EQ(fake.items[0].value, QByteArray(32, '\x07'));

    // A locked item that the user does not unlock is a keychain that cannot be read: the item
    // is neither reported missing nor replaced by a new one, nor deleted.
    fake.items[0].locked = true;
    fake.refuseUnlock = true;
    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::userCanceled) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(9)); });
    EXPECT_EQ(statusOf(result), KeychainStatus::userCanceled) << textOf(result);
    auto removed = besideTheEventLoop([&] { return keychain.deleteGenericPassword(service, account); });
    EXPECT_EQ(statusOf(removed), KeychainStatus::userCanceled) << textOf(removed);
    ASSERT_EQ(fake.items.size(), 1u);
    EXPECT_EQ(fake.items[0].value, QByteArray(32, '\x07'));
    // Unlocked on request, it reads as before.
    fake.refuseUnlock = false;
    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(dataOf(lookup), key(7)) << textOf(lookup);
    // Also when the service answers the unlock with the keyring it unlocked rather than the item:
    // the item is then unlocked although what was read of it before says otherwise.
    fake.items[0].locked = true;
    fake.unlockAnswersWithTheCollection = true;
    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(dataOf(lookup), key(7)) << textOf(lookup);
    fake.unlockAnswersWithTheCollection = false;

    removed = besideTheEventLoop([&] { return keychain.deleteGenericPassword(service, account); });
    EXPECT_TRUE(removed.ok()) << textOf(removed);
    EXPECT_TRUE(fake.items.empty());
    removed = besideTheEventLoop([&] { return keychain.deleteGenericPassword(service, account); });
    EXPECT_EQ(statusOf(removed), KeychainStatus::itemNotFound);

    // A refusal of the service is reported as such, with its text, and nothing is stored.
    fake.createError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(3)); });
    EXPECT_EQ(statusOf(result), KeychainStatus::authFailed) << textOf(result);
    EXPECT_NE(textOf(result).find("refused by the stand-in"), std::string::npos) << textOf(result);
    EXPECT_TRUE(fake.items.empty());

}

// A prompt nobody answers (a desktop whose prompter never shows, a user away) ends after the time
// limit as a locked keyring, and the prompt is dismissed.
TEST(LinuxKeychainTest, AnUnlockPromptLeftUnansweredEndsAsLockedAfterTheTimeLimit) {
    SecretServiceOnBus standIn(QStringLiteral("corvella-test-silent-prompt"));
    if (!standIn.hasBus())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(standIn.served());
    FakeSecretService& fake = standIn.fake();
    standIn.holdALockedItemNobodyUnlocks();

    host::LinuxKeychain keychain(std::chrono::seconds(1));
    const auto lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::interactionNotAllowed) << textOf(lookup);
    EXPECT_NE(textOf(lookup).find("no answer came"), std::string::npos) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    EXPECT_EQ(fake.dismissedPrompts, 1);

}

// A secret service that the bus cannot start is no secret service.
TEST(LinuxKeychainTest, ASecretServiceThatFailsToStartIsNotAvailable) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    const auto fails = QStandardPaths::findExecutable(QStringLiteral("false"));
    if (fails.isEmpty())
        GTEST_SKIP() << "no false program";
    ASSERT_TRUE(bus.installService("org.freedesktop.secrets", fails.toStdString()));
    test::TemporaryDirectory home;
    test::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
    test::ScopedEnvironment homeVariable("HOME", home.path().string());
    test::ScopedEnvironment data("XDG_DATA_HOME", home.file("data").string());
    expectEveryCallFailsAsNotAvailable(home);
}

namespace {

const std::filesystem::path builtHelper = CORVELLA_TEST_KEYRING_HELPER;

// A stand-in for the helper: a shell script with `body`, made executable.
std::filesystem::path helperScript(const test::TemporaryDirectory& folder, const std::string& name,
                                   const std::string& body) {
    const std::filesystem::path script = folder.file(name);
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    return script;
}

} // namespace

// The program's keyring calls go through the helper program, and come back as the binding's own
// answers: what is stored, read and deleted, and the statuses of a refusal.
TEST(LinuxKeyringClientTest, CallsGoThroughTheHelperToTheSecretService) {
    SecretServiceOnBus standIn(QStringLiteral("corvella-test-helper-service"));
    if (!standIn.hasBus())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(standIn.served());
    FakeSecretService& fake = standIn.fake();

    test::TemporaryDirectory folder;
    // The first candidate that exists is the one started.
    host::LinuxKeyringClient keychain({folder.file("missing/corvella-keyring"), builtHelper});
    auto lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::itemNotFound) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));

    auto result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(7)); });
    ASSERT_TRUE(result.ok()) << textOf(result);
    ASSERT_EQ(fake.items.size(), 1u);
    EXPECT_EQ(fake.items[0].attributes.value(QStringLiteral("account")), QString::fromStdString(account));
    EXPECT_EQ(fake.items[0].value, QByteArray(32, '\x07'));

    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    ASSERT_TRUE(lookup.ok()) << textOf(lookup);
    EXPECT_EQ(dataOf(lookup), key(7));

    result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(9)); });
    EXPECT_EQ(statusOf(result), KeychainStatus::duplicateItem);

    // A locked item the user does not unlock: the status and the service's words come back.
    fake.items[0].locked = true;
    fake.refuseUnlock = true;
    lookup = besideTheEventLoop([&] { return keychain.copyGenericPassword(service, account); });
    EXPECT_EQ(statusOf(lookup), KeychainStatus::userCanceled) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    fake.refuseUnlock = false;
    fake.items[0].locked = false;

    auto removed = besideTheEventLoop([&] { return keychain.deleteGenericPassword(service, account); });
    EXPECT_TRUE(removed.ok()) << textOf(removed);
    EXPECT_TRUE(fake.items.empty());

    fake.createError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    result = besideTheEventLoop([&] { return keychain.addGenericPassword(service, account, key(3)); });
    EXPECT_EQ(statusOf(result), KeychainStatus::authFailed) << textOf(result);
    EXPECT_NE(textOf(result).find("refused by the stand-in"), std::string::npos) << textOf(result);

}

// Without a session bus the helper answers as the binding does, and nothing it starts on the way
// (the bus library's attempt to launch a bus) keeps the answer from coming: a call that hung would
// end as locked once the grace period is over.
TEST(LinuxKeyringClientTest, WithoutASessionBusTheHelperAnswersNotAvailable) {
    test::TemporaryDirectory home;
    test::TemporaryDirectory runtime;
    test::ScopedEnvironment bus("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    test::ScopedEnvironment display("DISPLAY", std::nullopt);
    test::ScopedEnvironment runtimeDirectory("XDG_RUNTIME_DIR", runtime.path().string());
    test::ScopedEnvironment homeVariable("HOME", home.path().string());
    test::ScopedEnvironment data("XDG_DATA_HOME", home.file("data").string());
    test::ScopedEnvironment config("XDG_CONFIG_HOME", home.file("config").string());
    host::LinuxKeyringClient keychain({builtHelper}, std::chrono::seconds(10), std::chrono::seconds(10));
    const auto lookup = keychain.copyGenericPassword(service, account);
    EXPECT_EQ(statusOf(lookup), KeychainStatus::notAvailable) << textOf(lookup);
    EXPECT_NE(textOf(lookup).find("no secret service"), std::string::npos) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    const auto added = keychain.addGenericPassword(service, account, key(7));
    EXPECT_EQ(statusOf(added), KeychainStatus::notAvailable) << textOf(added);
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

// Without a helper to start, the keyring cannot be reached, as when no secret service answers;
// a helper that ends without a readable answer is a failure of its own. Neither is ever taken for
// a missing item (which would make a new key over the history's old one).
TEST(LinuxKeyringClientTest, AHelperThatIsMissingOrGivesNoAnswerIsNeverAMissingItem) {
    test::TemporaryDirectory folder;
    struct Case {
        const char* what;
        std::filesystem::path helper;
        KeychainStatus status;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"missing", folder.file("nowhere/corvella-keyring"), KeychainStatus::notAvailable, "was not found"},
        {"not executable", [&] {
             const auto path = folder.file("plain-file");
             std::ofstream(path) << "#!/bin/sh\n";
             return path;
         }(),
         KeychainStatus::notAvailable, "was not found"},
        {"silent", helperScript(folder, "silent", "cat >/dev/null; exit 0"), KeychainStatus::internalComponent,
         "exit status 0"},
        {"failing", helperScript(folder, "failing", "cat >/dev/null; exit 3"), KeychainStatus::internalComponent,
         "exit status 3"},
        {"killed", helperScript(folder, "killed", "kill -9 $$"), KeychainStatus::internalComponent, "signal 9"},
        {"garbage", helperScript(folder, "garbage", "cat >/dev/null; printf 'CVK1 not an answer'"),
         KeychainStatus::internalComponent, "without an answer"},
        // The answer must be the helper's own: a record of another version is no answer.
        {"other version", helperScript(folder, "other", "cat >/dev/null; printf 'CVK2'"),
         KeychainStatus::internalComponent, "without an answer"},
    };
    for (const Case& helper : cases) {
        SCOPED_TRACE(helper.what);
        host::LinuxKeyringClient keychain({helper.helper});
        const auto lookup = keychain.copyGenericPassword(service, account);
        EXPECT_EQ(statusOf(lookup), helper.status) << textOf(lookup);
        EXPECT_NE(textOf(lookup).find(helper.said), std::string::npos) << textOf(lookup);
        EXPECT_FALSE(dataOf(lookup));
        const auto added = keychain.addGenericPassword(service, account, key(7));
        EXPECT_EQ(statusOf(added), helper.status) << textOf(added);
        const auto deleted = keychain.deleteGenericPassword(service, account);
        EXPECT_EQ(statusOf(deleted), helper.status) << textOf(deleted);
    }
}

// A helper that hangs (a keyring that never answers, past its own time limit) is stopped once the
// limit and the grace period are over, and the call fails as locked.
TEST(LinuxKeyringClientTest, AHelperThatNeverAnswersIsStoppedAndTheCallFailsAsLocked) {
    test::TemporaryDirectory folder;
    const auto marker = folder.file("still-running");
    const auto hanging = helperScript(folder, "hanging",
                                      "cat >/dev/null; sleep 2; touch '" + marker.string() + "'");
    host::LinuxKeyringClient keychain({hanging}, std::chrono::milliseconds(0), std::chrono::milliseconds(300));
    const auto lookup = keychain.copyGenericPassword(service, account);
    EXPECT_EQ(statusOf(lookup), KeychainStatus::interactionNotAllowed) << textOf(lookup);
    EXPECT_NE(textOf(lookup).find("was stopped"), std::string::npos) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    // The helper itself was stopped, not left behind.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

namespace {

// The processes whose parent is `parent`, read from /proc.
std::vector<pid_t> childrenOf(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parentOfEntry = 0;
        rest >> state >> parentOfEntry;
        if (parentOfEntry == parent)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

// Whether `pid` still runs: neither gone nor ended and left unreaped.
bool isRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const auto nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] != 'Z' &&
           line[nameEnd + 2] != 'X';
}

} // namespace

// The helper ends with the program that started it: a program killed while its helper waits on
// an unlock prompt nobody answers (minutes before the prompt's own time limit) leaves no helper
// behind. The program is a child of the test that makes the call and is then killed.
TEST(LinuxKeyringClientTest, TheHelperEndsWithTheProgramThatStartedIt) {
    SecretServiceOnBus standIn(QStringLiteral("corvella-test-orphaned-helper"));
    if (!standIn.hasBus())
        GTEST_SKIP() << "dbus-daemon is not available";
    ASSERT_TRUE(standIn.served());
    FakeSecretService& fake = standIn.fake();
    standIn.holdALockedItemNobodyUnlocks();

    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        host::LinuxKeyringClient keychain({builtHelper}, std::chrono::minutes(5));
        (void)keychain.copyGenericPassword(service, account);
        ::_exit(0);
    }
    std::optional<pid_t> helper;
    const bool prompting = test::waitFor(
        [&] {
            if (!helper) {
                const auto children = childrenOf(program);
                if (!children.empty())
                    helper = children.front();
            }
            return helper && fake.shownPrompts > 0;
        },
        30000);
    ::kill(program, SIGKILL);
    ::waitpid(program, nullptr, 0);
    ASSERT_TRUE(prompting) << "the helper never showed the prompt";

    const bool ended = test::waitFor([&] { return !isRunning(*helper); }, 10000);
    if (!ended)
        ::kill(*helper, SIGKILL);
    EXPECT_TRUE(ended) << "the helper outlived the program that started it";

}

// A helper whose request never comes to an end (a program that lives on but stopped writing)
// does not wait for it without end: it ends by itself.
TEST(LinuxKeyringClientTest, AHelperWhoseRequestNeverEndsStopsByItself) {
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    const std::string program = builtHelper.string();
    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t helper = -1;
    const int spawned = ::posix_spawn(&helper, program.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    ASSERT_EQ(spawned, 0);
    // Part of a request, and then nothing more, with the input kept open.
    ASSERT_EQ(::write(input[1], "CVK1", 4), 4);

    int status = 0;
    QElapsedTimer waited;
    waited.start();
    const auto limit =
        std::chrono::milliseconds(host::KeyringHelperProtocol::requestTimeLimit).count() + 10000;
    pid_t ended = 0;
    while ((ended = ::waitpid(helper, &status, WNOHANG)) == 0 && waited.elapsed() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
        ::kill(helper, SIGKILL);
        ::waitpid(helper, &status, 0);
    }
    ::close(input[1]);
    ::close(output[0]);
    ASSERT_NE(ended, 0) << "the helper still waited for its request";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "status " << status;
    EXPECT_GE(waited.elapsed(),
              std::chrono::milliseconds(host::KeyringHelperProtocol::requestTimeLimit).count() - 500);
}

// The helper takes one request on its input; started by hand, it refuses and answers nothing.
TEST(LinuxKeyringClientTest, TheHelperRefusesArgumentsAndDamagedRequests) {
    QProcess withArgument;
    withArgument.start(QString::fromStdString(builtHelper.string()), {QStringLiteral("--read")});
    ASSERT_TRUE(withArgument.waitForFinished(10000));
    EXPECT_EQ(withArgument.exitCode(), 2);
    EXPECT_TRUE(withArgument.readAllStandardOutput().isEmpty());

    QProcess damaged;
    damaged.start(QString::fromStdString(builtHelper.string()), {});
    ASSERT_TRUE(damaged.waitForStarted(10000));
    damaged.write("CVK1\x01");
    damaged.closeWriteChannel();
    ASSERT_TRUE(damaged.waitForFinished(10000));
    EXPECT_EQ(damaged.exitCode(), 2);
    EXPECT_TRUE(damaged.readAllStandardOutput().isEmpty());
}

// The real GNOME Keyring, started by the test on a private bus with keyrings of its own.
class GnomeKeyringTest : public ::testing::Test {
protected:
    test::PrivateKeyring keyring;
    const std::string password = "correct horse";

    void SetUp() override {
        if (!keyring.unavailableReason().empty())
            GTEST_SKIP() << keyring.unavailableReason();
    }
    // Restarts the daemon, with the login keyring unlocked or left locked.
    void restart(bool unlocked) {
        keyring.stop();
        ASSERT_TRUE(keyring.start(unlocked ? std::optional(password) : std::nullopt));
    }
};

TEST_F(GnomeKeyringTest, AnUnlockedLoginKeyringKeepsTheItemAcrossRestartsOfTheDaemon) {
    ASSERT_TRUE(keyring.start(password));
    host::LinuxKeychain keychain;
    EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);
    const auto added = keychain.addGenericPassword(service, account, key(7));
    ASSERT_TRUE(added.ok()) << textOf(added);
    EXPECT_EQ(statusOf(keychain.addGenericPassword(service, account, key(9))), KeychainStatus::duplicateItem);

    restart(true);
    auto lookup = keychain.copyGenericPassword(service, account);
    ASSERT_TRUE(lookup.ok()) << textOf(lookup);
    EXPECT_EQ(dataOf(lookup), key(7));
    EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, "other")), KeychainStatus::itemNotFound);

    const auto deleted = keychain.deleteGenericPassword(service, account);
    EXPECT_TRUE(deleted.ok()) << textOf(deleted);
    EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);
    EXPECT_EQ(statusOf(keychain.deleteGenericPassword(service, account)), KeychainStatus::itemNotFound);
}

// At a login start the login keyring is locked, and the daemon matches no item of a locked keyring.
// With the unlock prompt dismissed (no prompter on the private bus) the item must read as locked,
// never as missing, and nothing may replace or delete it.
TEST_F(GnomeKeyringTest, ALockedLoginKeyringIsNeverTakenForAMissingItem) {
    ASSERT_TRUE(keyring.start(password));
    host::LinuxKeychain keychain;
    ASSERT_TRUE(keychain.addGenericPassword(service, account, key(7)).ok());

    restart(false);
    const auto lookup = keychain.copyGenericPassword(service, account);
    EXPECT_EQ(statusOf(lookup), KeychainStatus::userCanceled) << textOf(lookup);
    EXPECT_FALSE(dataOf(lookup));
    const auto added = keychain.addGenericPassword(service, account, key(9));
    EXPECT_EQ(statusOf(added), KeychainStatus::userCanceled) << textOf(added);
    const auto deleted = keychain.deleteGenericPassword(service, account);
    EXPECT_EQ(statusOf(deleted), KeychainStatus::userCanceled) << textOf(deleted);

    restart(true);
    const auto after = keychain.copyGenericPassword(service, account);
    ASSERT_TRUE(after.ok()) << textOf(after);
    EXPECT_EQ(dataOf(after), key(7));
}

// A fresh daemon has no keyring at all: nothing holds the item, but adding it needs a default
// keyring, which the daemon makes only once the user chose its password. With that prompt
// dismissed the add fails, and no keyring is made behind the user's back.
TEST_F(GnomeKeyringTest, AFreshDaemonWithoutAKeyringMakesNoneSilently) {
    ASSERT_TRUE(keyring.start(std::nullopt));
    host::LinuxKeychain keychain;
    EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);
    const auto added = keychain.addGenericPassword(service, account, key(7));
    EXPECT_EQ(statusOf(added), KeychainStatus::noDefaultKeychain) << textOf(added);
    EXPECT_TRUE(keyring.keyringFiles().empty());
    EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);
}

// The real KDE Wallet service, started by the test on a private bus with wallets of its own, and
// the keyring a KDE session chooses (XDG_CURRENT_DESKTOP names KDE).
class KdeWalletTest : public ::testing::Test {
protected:
    test::PrivateKWallet wallet;
    test::ScopedEnvironment desktop{"XDG_CURRENT_DESKTOP", std::string("KDE")};
    // Short: a prompt shown here goes to an offscreen display, where nobody answers it.
    host::LinuxDesktopKeyring keychain{std::chrono::seconds(3), "KDE"};

    void SetUp() override {
        if (!wallet.unavailableReason().empty())
            GTEST_SKIP() << wallet.unavailableReason();
    }

    // A wallet service whose local wallet was made and opened at login, as a Plasma login does
    // (the service sees wallets made before it started).
    void startWithAnOpenWallet(bool offersSecretService) {
        wallet.offerSecretService(offersSecretService);
        ASSERT_TRUE(wallet.start());
        ASSERT_TRUE(wallet.openAsLogin());
        wallet.stop();
        ASSERT_TRUE(wallet.start());
        ASSERT_TRUE(wallet.openAsLogin());
    }

    // Stores, reads and deletes the item, as the clipboard's key store does, and checks that the
    // item stays in the wallet across a restart of the service.
    void expectStoresReadsAndDeletes() {
        const auto missing = keychain.copyGenericPassword(service, account);
        EXPECT_EQ(statusOf(missing), KeychainStatus::itemNotFound) << textOf(missing);
        const auto added = keychain.addGenericPassword(service, account, key(7));
        ASSERT_TRUE(added.ok()) << textOf(added);
        EXPECT_EQ(statusOf(keychain.addGenericPassword(service, account, key(9))),
                  KeychainStatus::duplicateItem);

        wallet.stop();
        ASSERT_TRUE(wallet.start());
        ASSERT_TRUE(wallet.openAsLogin());
        auto lookup = keychain.copyGenericPassword(service, account);
        ASSERT_TRUE(lookup.ok()) << textOf(lookup);
        EXPECT_EQ(dataOf(lookup), key(7));
        EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, "other")), KeychainStatus::itemNotFound);

        const auto deleted = keychain.deleteGenericPassword(service, account);
        EXPECT_TRUE(deleted.ok()) << textOf(deleted);
        const auto gone = keychain.copyGenericPassword(service, account);
        EXPECT_EQ(statusOf(gone), KeychainStatus::itemNotFound) << textOf(gone);
        EXPECT_EQ(statusOf(keychain.deleteGenericPassword(service, account)), KeychainStatus::itemNotFound);
    }
};

// KDE Wallet serving the Secret Service too: new items go through its own interface, and an item
// kept through its Secret Service before (by its unique name, whoever holds the well-known one)
// is still read, never added beside, and deleted.
TEST_F(KdeWalletTest, AnItemKeptThroughItsSecretServiceBeforeIsStillTheItem) {
    startWithAnOpenWallet(true);
    const std::string owner = wallet.ownerOf("org.kde.kwalletd5");
    ASSERT_EQ(wallet.ownerOf("org.freedesktop.secrets"), owner);
    const auto route = keychain.route();
    ASSERT_TRUE(route.ok()) << textOf(route);
    EXPECT_EQ(*route, (host::LinuxDesktopKeyring::Route{host::LinuxDesktopKeyring::Route::Way::kdeWallet,
                                                        owner, true}));

    host::LinuxKeychain secretService(std::chrono::seconds(3), {owner, "kdewallet"});
    // The item an earlier version kept. (Written again after a moment where the service's Secret
    // Service, on a busy machine, is not ready for its first write yet: this is the test's setup.)
    auto seeded = secretService.addGenericPassword(service, account, key(3));
    for (int tries = 0; !seeded.ok() && tries < 10; ++tries) {
        QThread::msleep(300);
        seeded = secretService.addGenericPassword(service, account, key(3));
    }
    ASSERT_TRUE(seeded.ok()) << textOf(seeded);
    auto lookup = keychain.copyGenericPassword(service, account);
    ASSERT_TRUE(lookup.ok()) << textOf(lookup);
    EXPECT_EQ(dataOf(lookup), key(3));
    EXPECT_EQ(statusOf(keychain.addGenericPassword(service, account, key(9))), KeychainStatus::duplicateItem);
    const auto deleted = keychain.deleteGenericPassword(service, account);
    EXPECT_TRUE(deleted.ok()) << textOf(deleted);
    EXPECT_EQ(statusOf(secretService.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);

    // A new item goes to its own interface alone.
    ASSERT_TRUE(keychain.addGenericPassword(service, account, key(4)).ok());
    EXPECT_EQ(statusOf(secretService.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);
    ASSERT_TRUE(keychain.deleteGenericPassword(service, account).ok());
    expectStoresReadsAndDeletes();
}

// Another keyring took the Secret Service's name first (as GNOME Keyring does when the desktop
// portal starts it): nothing changes, and nothing is asked of the other keyring.
TEST_F(KdeWalletTest, AnotherKeyringHoldingTheSecretServiceNameChangesNothing) {
    const QString other = QStringLiteral("corvella-test-other-keyring");
    {
        QDBusConnection connection = QDBusConnection::connectToBus(wallet.bus().address(), other);
        ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.secrets")));
        startWithAnOpenWallet(true);
        const std::string owner = wallet.ownerOf("org.kde.kwalletd5");
        ASSERT_NE(wallet.ownerOf("org.freedesktop.secrets"), owner);
        const auto route = keychain.route();
        ASSERT_TRUE(route.ok()) << textOf(route);
        EXPECT_EQ(*route, (host::LinuxDesktopKeyring::Route{host::LinuxDesktopKeyring::Route::Way::kdeWallet,
                                                            owner, true}));
        expectStoresReadsAndDeletes();
    }
    QDBusConnection::disconnectFromBus(other);
}

// KDE Wallet with its Secret Service turned off: the calls go through its own interface.
TEST_F(KdeWalletTest, KeepsTheItemThroughItsOwnInterface) {
    startWithAnOpenWallet(false);
    ASSERT_TRUE(wallet.ownerOf("org.freedesktop.secrets").empty());
    const auto route = keychain.route();
    ASSERT_TRUE(route.ok()) << textOf(route);
    EXPECT_EQ(route->way, host::LinuxDesktopKeyring::Route::Way::kdeWallet);
    EXPECT_FALSE(route->secretServiceToo);
    expectStoresReadsAndDeletes();
    EXPECT_EQ(keychain.kind(), host::KeyringKind::kdeWallet);
}

// A closed wallet whose password prompt nobody answers is never taken for a missing item, through
// either interface, and nothing is added over the item it holds.
TEST_F(KdeWalletTest, AClosedWalletIsNeverTakenForAMissingItem) {
    for (const bool secretService : {true, false}) {
        SCOPED_TRACE(secretService ? "Secret Service" : "own interface");
        startWithAnOpenWallet(secretService);
        ASSERT_TRUE(keychain.addGenericPassword(service, account, key(7)).ok());

        wallet.stop();
        ASSERT_TRUE(wallet.start());
        const auto lookup = keychain.copyGenericPassword(service, account);
        EXPECT_TRUE(lookup.kind() == KeychainStatus::interactionNotAllowed ||
                    lookup.kind() == KeychainStatus::userCanceled)
            << textOf(lookup);
        const auto added = keychain.addGenericPassword(service, account, key(9));
        EXPECT_TRUE(added.kind() == KeychainStatus::interactionNotAllowed ||
                    added.kind() == KeychainStatus::userCanceled)
            << textOf(added);

        wallet.stop();
        ASSERT_TRUE(wallet.start());
        ASSERT_TRUE(wallet.openAsLogin());
        const auto after = keychain.copyGenericPassword(service, account);
        ASSERT_TRUE(after.ok()) << textOf(after);
        EXPECT_EQ(dataOf(after), key(7));
        ASSERT_TRUE(keychain.deleteGenericPassword(service, account).ok());
        wallet.stop();
    }
}

// Without any wallet, a read finds no item and makes no wallet to find that out.
TEST_F(KdeWalletTest, WithoutAWalletAReadMakesNone) {
    wallet.offerSecretService(false);
    ASSERT_TRUE(wallet.start());
    EXPECT_EQ(statusOf(keychain.copyGenericPassword(service, account)), KeychainStatus::itemNotFound);
    EXPECT_EQ(statusOf(keychain.deleteGenericPassword(service, account)), KeychainStatus::itemNotFound);
    EXPECT_FALSE(wallet.walletFileExists());
}

// On KDE a wallet service that does not run is started by its own name, and no other secret service
// is ever started by the bus (another desktop's keyring would put up its own prompts); outside KDE
// the Secret Service is asked by its well-known name, and KDE Wallet is never started.
TEST_F(KdeWalletTest, EachDesktopStartsOnlyItsOwnKeyring) {
    test::TemporaryDirectory marks;
    const auto markOnStart = [&](const std::string& name) {
        return "/bin/sh -c 'touch " + marks.file(name).string() + "'";
    };
    wallet.offerSecretService(true);
    ASSERT_TRUE(wallet.start());
    ASSERT_TRUE(wallet.openAsLogin());
    wallet.stop();

    // Another desktop's keyring that the bus would start for the Secret Service's name.
    ASSERT_TRUE(wallet.bus().installService("org.freedesktop.secrets", markOnStart("other-keyring")));
    ASSERT_TRUE(wallet.makeActivatable());
    const auto route = keychain.route();
    ASSERT_TRUE(route.ok()) << textOf(route);
    const std::string owner = wallet.ownerOf("org.kde.kwalletd5");
    ASSERT_FALSE(owner.empty()) << "KDE Wallet was not started on KDE";
    EXPECT_EQ(route->busName, owner);
    EXPECT_EQ(route->way, host::LinuxDesktopKeyring::Route::Way::kdeWallet);
    EXPECT_TRUE(route->secretServiceToo);
    EXPECT_FALSE(std::filesystem::exists(marks.file("other-keyring")));
    wallet.stop();

    // Outside KDE, with a bus that would start KDE Wallet by its name.
    ASSERT_TRUE(wallet.bus().installService("org.kde.kwalletd5", markOnStart("kwallet")));
    host::LinuxDesktopKeyring gnome(std::chrono::seconds(3), "ubuntu:GNOME");
    EXPECT_EQ(gnome.kind(), host::KeyringKind::desktopKeyring);
    const auto gnomeRoute = gnome.route();
    ASSERT_TRUE(gnomeRoute.ok()) << textOf(gnomeRoute);
    EXPECT_EQ(*gnomeRoute, (host::LinuxDesktopKeyring::Route{
                               host::LinuxDesktopKeyring::Route::Way::secretService, ""}));
    // Asked as the program asks, through the helper.
    test::ScopedEnvironment gnomeDesktop("XDG_CURRENT_DESKTOP", std::string("ubuntu:GNOME"));
    host::LinuxKeyringClient client({builtHelper}, std::chrono::seconds(3), std::chrono::seconds(10));
    EXPECT_FALSE(client.copyGenericPassword(service, account).ok());
    EXPECT_FALSE(std::filesystem::exists(marks.file("kwallet")));
    EXPECT_TRUE(std::filesystem::exists(marks.file("other-keyring"))) << "the Secret Service was not asked";
}

// On KDE without KDE Wallet nor a running secret service, nothing is started and nothing is had.
TEST(KdeKeyringChoiceTest, WithoutKdeWalletNoOtherKeyringIsStarted) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    test::TemporaryDirectory marks;
    ASSERT_TRUE(bus.installService("org.freedesktop.secrets",
                                   "/bin/sh -c 'touch " + marks.file("started").string() + "'"));
    test::ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString());
    host::LinuxDesktopKeyring keychain(std::chrono::seconds(3), "KDE");
    const auto lookup = keychain.copyGenericPassword(service, account);
    EXPECT_EQ(statusOf(lookup), KeychainStatus::notAvailable) << textOf(lookup);
    EXPECT_NE(textOf(lookup).find("KDE Wallet is not installed"), std::string::npos) << textOf(lookup);
    EXPECT_FALSE(std::filesystem::exists(marks.file("started")));
}

// The program's calls reach KDE Wallet through the helper, which makes the same choice.
TEST_F(KdeWalletTest, TheHelperKeepsTheItemInKdeWallet) {
    startWithAnOpenWallet(false);
    host::LinuxKeyringClient client({builtHelper}, std::chrono::seconds(3), std::chrono::seconds(10));
    EXPECT_EQ(client.kind(), host::KeyringKind::kdeWallet);
    const auto added = client.addGenericPassword(service, account, key(5));
    ASSERT_TRUE(added.ok()) << textOf(added);
    const auto lookup = keychain.copyGenericPassword(service, account);
    ASSERT_TRUE(lookup.ok()) << textOf(lookup);
    EXPECT_EQ(dataOf(lookup), key(5));
}

TEST(SimulatedKeychainTest, BehavesLikeAKeychainOfGenericPasswords) {
    host::SimulatedKeychain keychain;
    EXPECT_EQ(statusOf(keychain.copyGenericPassword("s", "a")), KeychainStatus::itemNotFound);
    EXPECT_TRUE(keychain.addGenericPassword("s", "a", key(1)).ok());
    // Adding never replaces.
    EXPECT_EQ(statusOf(keychain.addGenericPassword("s", "a", key(2))), KeychainStatus::duplicateItem);
    EXPECT_EQ(dataOf(keychain.copyGenericPassword("s", "a")), key(1));
    // Items are told apart by service and account.
    EXPECT_EQ(statusOf(keychain.copyGenericPassword("s", "b")), KeychainStatus::itemNotFound);
    EXPECT_TRUE(keychain.deleteGenericPassword("s", "a").ok());
    EXPECT_EQ(statusOf(keychain.deleteGenericPassword("s", "a")), KeychainStatus::itemNotFound);

    keychain.failAdd(KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(statusOf(keychain.addGenericPassword("s", "a", key(3))), KeychainStatus::interactionNotAllowed);
    EXPECT_EQ(keychain.itemCount(), 0u);
    keychain.failAdd(std::nullopt);
    EXPECT_TRUE(keychain.addGenericPassword("s", "a", key(3)).ok());
    EXPECT_EQ(keychain.requests().size(), 9u);
}
