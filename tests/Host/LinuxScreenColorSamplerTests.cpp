#include "Host/Linux/LinuxScreenColorSampler.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <optional>

using namespace corvella;

TEST(LinuxScreenColorSampler, WithoutASessionBusItReportsThatItCannotPick) {
    const QDBusConnection noBus =
        QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/corvella-test-bus"),
                                      QStringLiteral("corvella-test-no-bus"));
    ASSERT_FALSE(noBus.isConnected());
    host::LinuxScreenColorSampler sampler(noBus);
    std::optional<host::ColorSample> result;
    sampler.show([&](const host::ColorSample& sample) { result = sample; });
    ASSERT_TRUE(result);
    EXPECT_EQ(result->outcome, host::ColorSample::Outcome::unavailable);
    EXPECT_FALSE(result->color);
    QDBusConnection::disconnectFromBus(QStringLiteral("corvella-test-no-bus"));
}
