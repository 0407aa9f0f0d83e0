#include "CorvellaApp/App/InstanceChannel.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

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

// What a copy that crashed leaves behind: a socket bound at the channel that nobody listens on.
bool leaveDeadSocket(const QString& name) {
    const QByteArray path = name.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (descriptor < 0)
        return false;
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor); // the socket's file stays
    return bound && QFile::exists(name);
}

TEST(InstanceChannelTest, WithNoCopyRunningTheLaunchGoesAheadAndListens) {
    InstanceChannel first(channelName());
    EXPECT_EQ(first.start({}, 500), InstanceChannel::Launch::listening);
    InstanceChannel second(channelName());
    EXPECT_EQ(second.start({}, 500), InstanceChannel::Launch::handedOver);
}

TEST(InstanceChannelTest, TheChannelIsTheUsersAlone) {
    // In the user's runtime folder.
    const test::TemporaryDirectory runtime;
    std::filesystem::permissions(runtime.path(), std::filesystem::perms(0700));
    {
        const test::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
        EXPECT_EQ(std::filesystem::path(InstanceChannel::defaultServerName().toStdString()).parent_path(),
                  runtime.path());
    }
    InstanceChannel channel(channelName());
    ASSERT_EQ(channel.start({}, 500), InstanceChannel::Launch::listening);
    const int socketMode = test::permissionsOf(channelName().toStdString());
    ASSERT_NE(socketMode, -1);
    EXPECT_EQ(socketMode & 077, 0) << "other users cannot connect to hand over files";

    // Without a folder fit for it there is no channel, and the launch runs alone.
    InstanceChannel nowhere{QString()};
    EXPECT_EQ(nowhere.start({}, 500), InstanceChannel::Launch::failed);
}

// Two launches at the same moment: both found nobody on the channel, the other one opened it
// first. The later one must hand over to it, not take the channel away from it.
TEST(InstanceChannelTest, ALaunchThatFindsTheChannelJustTakenHandsOverToTheLiveCopy) {
    InstanceChannel first(channelName());
    ASSERT_EQ(first.listen({}), InstanceChannel::Launch::listening);
    QSignalSpy opened(&first, &InstanceChannel::urlsOpened);

    InstanceChannel second(channelName());
    const QStringList urls{QStringLiteral("file:///home/u/a.zip")};
    EXPECT_EQ(second.listen(urls, 2000), InstanceChannel::Launch::handedOver);
    ASSERT_TRUE(waitFor(opened));
    EXPECT_EQ(opened.takeFirst().at(0).toStringList(), urls);

    // The first copy still has the channel: a third launch reaches it.
    QSignalSpy reopen(&first, &InstanceChannel::reopenRequested);
    InstanceChannel third(channelName());
    EXPECT_EQ(third.start({}, 2000), InstanceChannel::Launch::handedOver);
    EXPECT_TRUE(waitFor(reopen));
}

TEST(InstanceChannelTest, ASecondLaunchReopensTheRunningCopyOrHandsItsFiles) {
    InstanceChannel running(channelName());
    ASSERT_EQ(running.start({}), InstanceChannel::Launch::listening);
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

TEST(InstanceChannelTest, FilesToConvertReachTheRunningCopyAsAConvertRequest) {
    InstanceChannel running(channelName());
    ASSERT_EQ(running.start({}), InstanceChannel::Launch::listening);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);
    QSignalSpy converted(&running, &InstanceChannel::convertRequested);
    QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);

    InstanceChannel second(channelName());
    const QStringList urls{QStringLiteral("file:///home/u/photo.heic"), QStringLiteral("file:///home/u/clip.mov")};
    ASSERT_TRUE(second.sendToRunningInstance(QStringList{InstanceChannel::convertAction} + urls));
    ASSERT_TRUE(waitFor(converted));
    EXPECT_EQ(converted.takeFirst().at(0).toStringList(), urls);
    // The convert option alone asks for nothing.
    ASSERT_TRUE(second.sendToRunningInstance({InstanceChannel::convertAction}));
    ASSERT_TRUE(second.sendToRunningInstance({}));
    ASSERT_TRUE(waitFor(reopen));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(converted.isEmpty());
}

TEST(InstanceChannelTest, ALeftoverChannelOfACopyThatEndedIsTakenOver) {
    for (const bool socketFile : {true, false}) {
        SCOPED_TRACE(socketFile ? "dead socket" : "plain file");
        const QString name = channelName();
        QFile::remove(name);
        if (socketFile) {
            ASSERT_TRUE(leaveDeadSocket(name));
        } else {
            QFile leftover(name);
            ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        }
        {
            InstanceChannel next(name);
            ASSERT_EQ(next.start({}, 500), InstanceChannel::Launch::listening);
            QSignalSpy reopen(&next, &InstanceChannel::reopenRequested);
            InstanceChannel later(name);
            EXPECT_EQ(later.start({}, 2000), InstanceChannel::Launch::handedOver);
            EXPECT_TRUE(waitFor(reopen));
        }
    }
}

TEST(InstanceChannelTest, FileArgumentsBecomeAbsoluteFileUrlsAndOptionsAreSkipped) {
    const QStringList arguments{QStringLiteral("corvella"), QStringLiteral("--login"),
                                QStringLiteral("a b.zip"), QStringLiteral("/abs/c.rar"), QStringLiteral("")};
    EXPECT_EQ(InstanceChannel::fileUrlsFromArguments(arguments, QStringLiteral("/home/u")),
              (QStringList{QStringLiteral("file:///home/u/a%20b.zip"), QStringLiteral("file:///abs/c.rar")}));
}

} // namespace
