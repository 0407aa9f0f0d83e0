// The desktop's light or dark preference read from a stand-in settings portal on a private bus.
#include "Host/Linux/DBus/LinuxAppearance.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>
#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace corvella::host {
void PrintTo(ColorScheme scheme, std::ostream* out) {
    *out << (scheme == ColorScheme::dark ? "dark" : scheme == ColorScheme::light ? "light" : "no preference");
}
} // namespace corvella::host

using namespace corvella;
using host::ColorScheme;

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

// A stand-in for the desktop's settings portal. It answers the appearance's color scheme with the
// value the test sets, as a current portal (ReadOne) or an older one (Read only, whose answer is
// wrapped in one more variant); it can also know no such setting, or never answer.
class FakeSettingsPortal final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    enum class Behaviour { current, olderThanReadOne, settingUnknown, silent };

    void set(Behaviour behaviour, QVariant value) {
        QMutexLocker lock(&mutex_);
        behaviour_ = behaviour;
        value_ = std::move(value);
    }
    std::vector<QString> calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }

public slots:
    QDBusVariant ReadOne(const QString& settingNamespace, const QString& key) {
        QMutexLocker lock(&mutex_);
        calls_.push_back(QStringLiteral("ReadOne ") + settingNamespace + QLatin1Char(' ') + key);
        if (behaviour_ == Behaviour::olderThanReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method ReadOne"));
            return {};
        }
        return answer(settingNamespace, key);
    }
    QDBusVariant Read(const QString& settingNamespace, const QString& key) {
        QMutexLocker lock(&mutex_);
        calls_.push_back(QStringLiteral("Read ") + settingNamespace + QLatin1Char(' ') + key);
        const QDBusVariant inner = answer(settingNamespace, key);
        return QDBusVariant(QVariant::fromValue(inner));
    }

private:
    QDBusVariant answer(const QString& settingNamespace, const QString& key) {
        if (behaviour_ == Behaviour::silent) {
            setDelayedReply(true); // and never reply
            return {};
        }
        if (behaviour_ == Behaviour::settingUnknown ||
            settingNamespace != QLatin1String("org.freedesktop.appearance") ||
            key != QLatin1String("color-scheme")) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(value_);
    }

    mutable QMutex mutex_;
    Behaviour behaviour_ = Behaviour::current;
    QVariant value_;
    std::vector<QString> calls_;
};

using test::waitFor;

QDBusMessage settingChanged(const QString& settingNamespace, const QString& key, const QVariant& value) {
    QDBusMessage signal =
        QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
    signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(value));
    return signal;
}

// The client, the portal and a third program on one private bus; the portal answers from a thread
// of its own, since the binding's reads block.
class LinuxAppearanceOnABusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (bus.address().isEmpty())
            GTEST_SKIP() << "dbus-daemon is not available";
        client = QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-appearance-client"));
        service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-appearance-portal"));
        ASSERT_TRUE(client.isConnected());
        ASSERT_TRUE(service.isConnected());
        serviceThread.start();
        portal.moveToThread(&serviceThread);
    }
    void TearDown() override {
        service.unregisterObject(portalPath);
        serviceThread.quit();
        serviceThread.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("corvella-appearance-client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("corvella-appearance-portal"));
    }
    void startPortal() {
        ASSERT_TRUE(service.registerObject(portalPath, &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(portalService));
    }

    test::PrivateBus bus;
    QDBusConnection client{QString()};
    QDBusConnection service{QString()};
    QThread serviceThread;
    FakeSettingsPortal portal;
};

} // namespace

TEST_F(LinuxAppearanceOnABusTest, ReadsThePortalsColorSchemeFromCurrentAndOlderPortals) {
    host::LinuxAppearance appearance(client);
    // No portal on the bus: the desktop does not say.
    EXPECT_EQ(appearance.colorScheme(), std::nullopt);

    startPortal();
    using Behaviour = FakeSettingsPortal::Behaviour;
    struct Case {
        Behaviour behaviour;
        QVariant value;
        std::optional<ColorScheme> expected;
    };
    const Case cases[] = {
        {Behaviour::current, QVariant::fromValue(0u), ColorScheme::noPreference},
        {Behaviour::current, QVariant::fromValue(1u), ColorScheme::dark},
        {Behaviour::current, QVariant::fromValue(2u), ColorScheme::light},
        // A number the portal does not define yet counts as no preference.
        {Behaviour::current, QVariant::fromValue(7u), ColorScheme::noPreference},
        {Behaviour::current, QVariant::fromValue(1), ColorScheme::dark},
        // Not a number at all: no answer to rely on.
        {Behaviour::current, QVariant(QStringLiteral("dark")), std::nullopt},
        {Behaviour::olderThanReadOne, QVariant::fromValue(1u), ColorScheme::dark},
        {Behaviour::olderThanReadOne, QVariant::fromValue(2u), ColorScheme::light},
        {Behaviour::settingUnknown, QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.behaviour));
        SCOPED_TRACE(c.value.toString().toStdString());
        portal.set(c.behaviour, c.value);
        EXPECT_EQ(appearance.colorScheme(), c.expected);
    }

    const std::vector<QString> calls = portal.calls();
    const QString readOne = QStringLiteral("ReadOne org.freedesktop.appearance color-scheme");
    const QString read = QStringLiteral("Read org.freedesktop.appearance color-scheme");
    // Read is asked only when the portal has no ReadOne, not when the setting is unknown.
    std::vector<QString> expected(6, readOne);
    expected.insert(expected.end(), {readOne, read, readOne, read, readOne});
    EXPECT_EQ(calls, expected);
}

TEST_F(LinuxAppearanceOnABusTest, APortalThatDoesNotAnswerLeavesThePreferenceAbsentAfterTheTimeOut) {
    startPortal();
    portal.set(FakeSettingsPortal::Behaviour::silent, {});
    host::LinuxAppearance appearance(client, 200);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(appearance.colorScheme(), std::nullopt);
    // Far below the bus's own default of 25 seconds: the program is not held up.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(LinuxAppearanceOnABusTest, FollowsThePortalsChangesOfTheColorSchemeAlone) {
    startPortal();
    QDBusConnection other =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-appearance-other"));
    ASSERT_TRUE(other.isConnected());
    {
        host::LinuxAppearance appearance(client);
        std::vector<ColorScheme> heard;
        host::Subscription subscription =
            appearance.observeColorScheme([&](ColorScheme scheme) { heard.push_back(scheme); });
        ASSERT_TRUE(subscription.isActive());

        ASSERT_TRUE(service.send(settingChanged("org.freedesktop.appearance", "color-scheme", 1u)));
        ASSERT_TRUE(waitFor([&] { return heard.size() == 1; }));

        // Other settings, and the same signal from a program that is not the portal, are not the
        // desktop's color scheme. The bus answering a call of that program means its signal has
        // been passed on already.
        ASSERT_TRUE(service.send(settingChanged("org.freedesktop.appearance", "accent-color", 1u)));
        ASSERT_TRUE(service.send(settingChanged("org.gnome.desktop.interface", "color-scheme", 1u)));
        ASSERT_TRUE(other.send(settingChanged("org.freedesktop.appearance", "color-scheme", 1u)));
        other.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
        ASSERT_TRUE(service.send(settingChanged("org.freedesktop.appearance", "color-scheme", 2u)));
        ASSERT_TRUE(waitFor([&] { return heard.size() >= 2; }));
        ASSERT_TRUE(service.send(settingChanged("org.freedesktop.appearance", "color-scheme", 0u)));
        ASSERT_TRUE(waitFor([&] { return heard.size() >= 3; }));
        EXPECT_EQ(heard, (std::vector<ColorScheme>{ColorScheme::dark, ColorScheme::light,
                                                   ColorScheme::noPreference}));

        // An ended subscription hears nothing more; another one still does.
        subscription.reset();
        std::vector<ColorScheme> heardLater;
        host::Subscription later =
            appearance.observeColorScheme([&](ColorScheme scheme) { heardLater.push_back(scheme); });
        ASSERT_TRUE(service.send(settingChanged("org.freedesktop.appearance", "color-scheme", 1u)));
        ASSERT_TRUE(waitFor([&] { return heardLater.size() == 1; }));
        EXPECT_EQ(heard.size(), 3u);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-appearance-other"));
}

TEST(LinuxAppearanceTest, WithoutASessionBusThereIsNoPreferenceAndNothingToHear) {
    const QDBusConnection noBus =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/corvella-test-bus"),
                                      QStringLiteral("corvella-appearance-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    {
        host::LinuxAppearance appearance(noBus);
        EXPECT_EQ(appearance.colorScheme(), std::nullopt);
        EXPECT_FALSE(appearance.observeColorScheme([](ColorScheme) {}).isActive());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-appearance-no-bus"));
}

#include "LinuxAppearanceTests.moc"

TEST_F(LinuxAppearanceOnABusTest, ReadingWithoutWaitingAnswersAsTheReadThatWaitsDoes) {
    host::LinuxAppearance appearance(client, 500);
    const auto readLater = [&appearance] {
        std::optional<std::optional<ColorScheme>> answer;
        appearance.readColorScheme([&answer](std::optional<ColorScheme> scheme) { answer = scheme; });
        // The caller is not held up: the answer comes from the event loop.
        EXPECT_FALSE(answer.has_value());
        EXPECT_TRUE(QTest::qWaitFor([&answer] { return answer.has_value(); }, 10000));
        return answer.value_or(std::optional<ColorScheme>(ColorScheme::noPreference));
    };
    // No portal on the bus.
    EXPECT_EQ(readLater(), std::nullopt);

    startPortal();
    using Behaviour = FakeSettingsPortal::Behaviour;
    portal.set(Behaviour::current, QVariant::fromValue(1u));
    EXPECT_EQ(readLater(), ColorScheme::dark);
    portal.set(Behaviour::olderThanReadOne, QVariant::fromValue(2u));
    EXPECT_EQ(readLater(), ColorScheme::light);
    portal.set(Behaviour::settingUnknown, QVariant());
    EXPECT_EQ(readLater(), std::nullopt);
    // A portal that does not answer: absent once the wait is over.
    portal.set(Behaviour::silent, {});
    EXPECT_EQ(readLater(), std::nullopt);
}
