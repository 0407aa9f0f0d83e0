/*
 * Runs the Linux color sampler against a private message bus, with the sampler on one connection
 * and a fake portal on another, so calls and signals really cross the bus. The fake answers
 * PickColor with a request path and sends the Response signal later from the event loop;
 * showAndWait keeps that loop running until the sampler's completion has stored a result. A second
 * fake takes the place of the program's own sampler and counts its runs, which shows who picked.
 * The fakes are reconfigured between runs of one sampler, so the order of steps inside a test
 * matters.
 */
#include "Host/Linux/DBus/LinuxScreenColorSampler.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <optional>

using namespace corvella;

namespace {

// A stand-in for the desktop portal's screenshot interface on a private bus: answers PickColor
// with the configured response on the request object the caller expects.
class FakeScreenshotPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    // A QDBusConnection is a handle to a shared connection, so signals leave through the same
    // connection on which the tests register this object and its service name.
    explicit FakeScreenshotPortal(QDBusConnection connection) : connection_(std::move(connection)) {}

    // Read when the signal is sent, not when PickColor is called: 0 for a chosen color, 1 for
    // cancelled, 2 for ended in some other way.
    uint response = 0;
    double red = 0.2, green = 0.322, blue = 0.839;

public slots:
    // QtDBus fills in the trailing QDBusMessage itself and leaves it out of the D-Bus signature,
    // so a caller passes only the string and the options.
    QDBusObjectPath PickColor(const QString&, const QVariantMap& options, const QDBusMessage& message) {
        // The request path is built from the caller's unique bus name without its colon and with
        // dots turned into underscores: ":1.42" with the token "t7" gives ".../request/1_42/t7". A
        // caller can thus work out the path, and listen on it, before it makes the call.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                             QLatin1Char('/') + options.value(QStringLiteral("handle_token")).toString();
        // Queued, so that the method returns its path before the signal is sent. The path is
        // captured by value because the local is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path] { respond(path); }, Qt::QueuedConnection);
        return QDBusObjectPath(path);
    }

private:
    void respond(const QString& path) {
        // The color is a structure of three doubles. It has to be closed before it is wrapped in a
        // variant for the results map.
        QDBusArgument color;
        color.beginStructure();
        color << red << green << blue;
        color.endStructure();
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The order of arguments is the signal's signature: first the response code, then the map
        // of results. The color is sent along even with a code that reports no pick.
        signal << response << QVariantMap{{QStringLiteral("color"), QVariant::fromValue(color)}};
        connection_.send(signal);
    }

    QDBusConnection connection_;
};

// The program's own sampler as the portal's fallback: answers every request at once with `answer`.
class FakeOwnSampler final : public host::ScreenColorSampler {
public:
    // The completion runs before show returns, so a caller must be ready for a result while it is
    // still inside its own call. The run is counted first.
    void show(Completion completion) override {
        ++shown;
        completion(answer);
    }
    // Tests replace this with another pick or with a failure before a run.
    host::ColorSample answer = host::ColorSample(host::PickedSample{{1, 0.5, 0}, true});
    int shown = 0;
};

// What a run of the sampler came to: none for a chosen color, else why there is none.
std::optional<host::ColorSampleFailure> failureOf(const host::ColorSample& sample) {
    // A sample is true when it holds a color; the kind of failure is asked for only when it does
    // not.
    if (sample)
        return std::nullopt;
    return sample.kind();
}

// Comes back empty if no completion has run by the end of the wait, so callers assert on the
// result before they look into it. A completion that runs inside show works too, as the condition
// then already holds.
std::optional<host::ColorSample> showAndWait(host::LinuxScreenColorSampler& sampler) {
    std::optional<host::ColorSample> result;
    sampler.show([&](const host::ColorSample& sample) { result = sample; });
    test::waitFor([&] { return result.has_value(); });
    return result;
}

} // namespace

TEST(LinuxScreenColorSamplerTest, WithoutASessionBusItReportsThatItCannotPick) {
    // No socket exists at this path, so the connection object is there but not connected.
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/corvella-test-bus"), QStringLiteral("corvella-test-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    host::LinuxScreenColorSampler sampler(noBus);
    std::optional<host::ColorSample> result;
    sampler.show([&](const host::ColorSample& sample) { result = sample; });
    // Checked without running the event loop: the failure has to be delivered from within show.
    ASSERT_TRUE(result);
    EXPECT_EQ(failureOf(*result), host::ColorSampleFailure::unavailable);
    EXPECT_FALSE(*result);
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-no-bus"));
}

TEST(LinuxScreenColorSamplerTest, TalksToThePortalOnTheBus) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    // Two connections with names of their own, so that client and portal are separate peers to the
    // bus daemon.
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-client"));
    QDBusConnection portal =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-portal"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(portal.isConnected());
    host::LinuxScreenColorSampler sampler(client);
    // Nothing here reads Shift: without the own sampler, every pick is the only one.
    EXPECT_FALSE(sampler.keepsPickingWithShift());

    // No portal on the bus: unavailable, and it does not wait.
    auto result = showAndWait(sampler);
    ASSERT_TRUE(result);
    EXPECT_EQ(failureOf(*result), host::ColorSampleFailure::unavailable);

    FakeScreenshotPortal fake(portal);
    // Registered before the service name is claimed, so that the object is in place once the name
    // can be found on the bus.
    ASSERT_TRUE(portal.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    result = showAndWait(sampler);
    ASSERT_TRUE(result);
    EXPECT_EQ(failureOf(*result), std::nullopt);
    EXPECT_EQ((*result)->color, (host::SampledColor{0.2, 0.322, 0.839}));

    fake.response = 1; // the user pressed Esc
    result = showAndWait(sampler);
    ASSERT_TRUE(result);
    EXPECT_EQ(failureOf(*result), host::ColorSampleFailure::cancelled);

    fake.response = 2; // ended some other way, e.g. no picker behind the portal
    result = showAndWait(sampler);
    ASSERT_TRUE(result);
    EXPECT_EQ(failureOf(*result), host::ColorSampleFailure::unavailable);

    // Connection names are process-wide, and connectToBus hands back an existing connection of the
    // same name. The next test uses both names again for a different bus.
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-portal"));
}

TEST(LinuxScreenColorSamplerTest, ThePortalGoesFirstAndTheOwnSamplerOnlyWhereThePortalCannotPick) {
    test::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "dbus-daemon is not available";
    QDBusConnection client =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-client"));
    QDBusConnection portal =
        QDBusConnection::connectToBus(bus.address(), QStringLiteral("corvella-test-portal"));
    ASSERT_TRUE(client.isConnected());
    ASSERT_TRUE(portal.isConnected());
    // Declared before the sampler, which is given its address, and therefore destroyed after it.
    FakeOwnSampler own;
    host::LinuxScreenColorSampler sampler(client, &own);

    // No portal on the bus: the own sampler picks, Shift and all.
    EXPECT_TRUE(sampler.keepsPickingWithShift());
    auto result = showAndWait(sampler);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, host::ColorSample(host::PickedSample{{1, 0.5, 0}, true}));
    EXPECT_EQ(own.shown, 1);

    // Neither can pick: unavailable, saying why for both.
    own.answer = Failed<host::ColorSampleFailure>{host::ColorSampleFailure::unavailable, "no X11 session"};
    result = showAndWait(sampler);
    ASSERT_TRUE(result);
    EXPECT_EQ(failureOf(*result), host::ColorSampleFailure::unavailable);
    EXPECT_NE(result->text().find("no X11 session"), std::string::npos) << result->text();
    // A running count: one run from the first pick and one from this failure.
    EXPECT_EQ(own.shown, 2);
    // Back to a pick, because the last case below falls through to this sampler and expects a
    // color; with the failure left in place it would end as unavailable.
    own.answer = host::ColorSample(host::PickedSample{{1, 0.5, 0}, false});

    FakeScreenshotPortal fake(portal);
    ASSERT_TRUE(portal.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &fake,
                                      QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    // The portal picks from now on, once a run.
    EXPECT_FALSE(sampler.keepsPickingWithShift());
    // For each portal response, the expected outcome (none means a color was picked) and how often
    // the own sampler may run.
    const struct {
        uint response;
        std::optional<host::ColorSampleFailure> outcome;
        int ownShown;
    } cases[] = {
        {0, std::nullopt, 0},                        // the portal's color
        {1, host::ColorSampleFailure::cancelled, 0}, // Esc in the portal's picker ends the pick
        {2, std::nullopt, 1},                        // no picker behind the portal: the own one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        // Reset so that the count belongs to this case alone.
        own.shown = 0;
        fake.response = c.response;
        result = showAndWait(sampler);
        ASSERT_TRUE(result);
        EXPECT_EQ(failureOf(*result), c.outcome);
        EXPECT_EQ(own.shown, c.ownShown);
        // Only here does the color come from the portal; with response 2 it is the own sampler's.
        if (c.response == 0) {
            EXPECT_EQ((*result)->color, (host::SampledColor{0.2, 0.322, 0.839}));
        }
    }

    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-portal"));
}

#include "LinuxScreenColorSamplerTests.moc"
