#include "CorvellaApp/App/InstanceChannel.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace corvella;

namespace {

QString channelName() {
    return QString::fromStdString((test::hostDirectory().path() / "corvella.instance").string());
}

bool waitFor(const QSignalSpy& spy) {
    QDeadlineTimer deadline(10000);
    while (spy.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !spy.isEmpty();
}

TEST(InstanceChannel, WithNoCopyRunningTheLaunchGoesAheadAndListens) {
    InstanceChannel first(channelName());
    EXPECT_FALSE(first.sendToRunningInstance({}, 500));
    EXPECT_TRUE(first.listen());
}

TEST(InstanceChannel, ASecondLaunchReopensTheRunningCopyOrHandsItsFiles) {
    InstanceChannel running(channelName());
    ASSERT_TRUE(running.listen());
    QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);

    InstanceChannel second(channelName());
    ASSERT_TRUE(second.sendToRunningInstance({}));
    ASSERT_TRUE(waitFor(reopen));
    EXPECT_TRUE(opened.isEmpty());

    const QStringList urls{QStringLiteral("file:///home/u/a%20b.zip"), QStringLiteral("file:///home/u/c.7z")};
    ASSERT_TRUE(second.sendToRunningInstance(urls));
    ASSERT_TRUE(waitFor(opened));
    EXPECT_EQ(opened.takeFirst().at(0).toStringList(), urls);
    EXPECT_EQ(reopen.count(), 1);
}

TEST(InstanceChannel, ALeftoverChannelOfACopyThatEndedIsTakenOver) {
    // What a copy that crashed leaves behind: the channel's file with nobody answering.
    QFile leftover(channelName());
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    InstanceChannel next(channelName());
    EXPECT_FALSE(next.sendToRunningInstance({}, 500));
    EXPECT_TRUE(next.listen());
}

TEST(InstanceChannel, FileArgumentsBecomeAbsoluteFileUrlsAndOptionsAreSkipped) {
    const QStringList arguments{QStringLiteral("corvella"), QStringLiteral("--login"),
                                QStringLiteral("a b.zip"), QStringLiteral("/abs/c.rar"), QStringLiteral("")};
    EXPECT_EQ(InstanceChannel::fileUrlsFromArguments(arguments, QStringLiteral("/home/u")),
              (QStringList{QStringLiteral("file:///home/u/a%20b.zip"), QStringLiteral("file:///abs/c.rar")}));
}

} // namespace
