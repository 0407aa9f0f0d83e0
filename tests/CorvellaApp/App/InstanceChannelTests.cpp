/*
 * Exercises the local socket through which a second launch finds the running copy and hands it
 * files, a convert request, a shortcut press or a bare wish to reopen. An `InstanceChannel` can
 * play either side: `start` hands over to a live copy or else listens, `listen` goes straight for
 * the channel, and the send methods only deliver. Most tests keep both sides in one process and
 * thread, so the receiver's signals arrive only while the test runs the event loop. Where a test
 * needs cut-up messages, silent peers or a full queue, plain sockets take the place of one side.
 */
#include "CorvellaApp/App/InstanceChannel.h"
#include "tests/support/EventLoopWait.h"
#include "tests/support/FileModes.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace corvella;

namespace {

// The test's main queue, as the program's channel times its silences on the host's.
host::LaunchChannel::TimerQueue timers() {
    // The queue is looked up when the function is called, not when the channel is made. Because
    // its time is virtual, a test can pass a silence limit by advancing it.
    return []() -> host::MainQueue& { return test::simulatedHost().mainQueue; };
}

// Lies in the test's own folder, so a copy of the program running on the same machine is neither
// reached nor disturbed. Channels given this name within a test meet at one socket.
QString channelName() {
    return QString::fromStdString((test::hostDirectory().path() / "corvella.instance").string());
}

// Waits up to 10 s of real time, running the event loop meanwhile: the signals come from socket
// events of this thread and would not arrive during a plain sleep. It returns at once if the spy
// already holds an entry, so a test that waits twice on one spy must take the first entry out.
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
    // `sun_path` holds 108 bytes on Linux, and the ending zero needs one of them: 107 bytes still
    // fit, 108 are refused. The zeroed `address` supplies that ending.
    if (static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (descriptor < 0)
        return false;
    // Bound but never put to `listen`: a connection attempt is refused although the file exists,
    // just as after a crash.
    const bool bound = ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(descriptor); // the socket's file stays
    return bound && QFile::exists(name);
}

TEST(InstanceChannelTest, WithNoCopyRunningTheLaunchGoesAheadAndListens) {
    InstanceChannel first(channelName(), timers());
    EXPECT_EQ(first.start({}, 500), InstanceChannel::Launch::listening);
    // `first` must still be alive here. No events are run between the two starts: a Unix
    // connection stands as soon as the kernel queues it, before the listener accepts it.
    InstanceChannel second(channelName(), timers());
    EXPECT_EQ(second.start({}, 500), InstanceChannel::Launch::handedOver);
}

TEST(InstanceChannelTest, TheChannelIsTheUsersAlone) {
    // In the user's runtime folder.
    const test::TemporaryDirectory runtime;
    // Set by hand so that the folder is as private as an XDG runtime folder has to be, whatever
    // mode the helper gave it.
    std::filesystem::permissions(runtime.path(), std::filesystem::perms(0700));
    {
        const test::ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path().string());
        EXPECT_EQ(std::filesystem::path(InstanceChannel::defaultServerName().toStdString()).parent_path(),
                  runtime.path());
    }
    InstanceChannel channel(channelName(), timers());
    ASSERT_EQ(channel.start({}, 500), InstanceChannel::Launch::listening);
    const int socketMode = test::permissionsOf(channelName().toStdString());
    ASSERT_NE(socketMode, -1);
    // Masking with 077 keeps the bits for group and others: 0600 gives 0, while 0755 would give
    // 055. On Linux, connecting to a Unix socket needs write permission on its file, so these bits
    // decide who can connect.
    EXPECT_EQ(socketMode & 077, 0) << "other users cannot connect to hand over files";

    // Without a folder fit for it there is no channel, and the launch runs alone.
    InstanceChannel nowhere{QString(), timers()};
    EXPECT_EQ(nowhere.start({}, 500), InstanceChannel::Launch::failed);
}

// Two launches at the same moment: both found nobody on the channel, the other one opened it
// first. The later one must hand over to it, not take the channel away from it.
TEST(InstanceChannelTest, ALaunchThatFindsTheChannelJustTakenHandsOverToTheLiveCopy) {
    InstanceChannel first(channelName(), timers());
    ASSERT_EQ(first.listen({}), InstanceChannel::Launch::listening);
    QSignalSpy opened(&first, &InstanceChannel::urlsOpened);

    InstanceChannel second(channelName(), timers());
    const QStringList urls{QStringLiteral("file:///home/u/a.zip")};
    // Calling `listen` directly leaves out the search for a running copy, which recreates the
    // moment after both launches found nobody. The address is taken by now, so the channel has to
    // tell a live owner from a leftover.
    EXPECT_EQ(second.listen(urls, 2000), InstanceChannel::Launch::handedOver);
    ASSERT_TRUE(waitFor(opened));
    EXPECT_EQ(opened.takeFirst().at(0).toStringList(), urls);

    // The first copy still has the channel: a third launch reaches it.
    QSignalSpy reopen(&first, &InstanceChannel::reopenRequested);
    InstanceChannel third(channelName(), timers());
    EXPECT_EQ(third.start({}, 2000), InstanceChannel::Launch::handedOver);
    EXPECT_TRUE(waitFor(reopen));
}

TEST(InstanceChannelTest, ASecondLaunchReopensTheRunningCopyOrHandsItsFiles) {
    InstanceChannel running(channelName(), timers());
    ASSERT_EQ(running.start({}), InstanceChannel::Launch::listening);
    QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);

    InstanceChannel second(channelName(), timers());
    // An empty list asks for the main window, a list of URLs for those files. The two must not
    // mix: nothing is opened after this message, and the reopen count is still 1 after the files.
    ASSERT_TRUE(second.sendToRunningInstance({}));
    ASSERT_TRUE(waitFor(reopen));
    EXPECT_TRUE(opened.isEmpty());

    const QStringList urls{QStringLiteral("file:///home/u/a%20b.zip"), QStringLiteral("file:///home/u/c.7z")};
    ASSERT_TRUE(second.sendToRunningInstance(urls));
    ASSERT_TRUE(waitFor(opened));
    // `takeFirst` also removes the entry, so what the spy holds afterwards can only come from
    // later messages. The `%20` must arrive as it was sent, not decoded to a space.
    EXPECT_EQ(opened.takeFirst().at(0).toStringList(), urls);
    EXPECT_EQ(reopen.count(), 1);
}

TEST(InstanceChannelTest, FilesToConvertReachTheRunningCopyAsAConvertRequest) {
    InstanceChannel running(channelName(), timers());
    ASSERT_EQ(running.start({}), InstanceChannel::Launch::listening);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);
    QSignalSpy converted(&running, &InstanceChannel::convertRequested);
    QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);

    InstanceChannel second(channelName(), timers());
    const QStringList urls{QStringLiteral("file:///home/u/photo.heic"), QStringLiteral("file:///home/u/clip.mov")};
    // The action travels as the first string of an ordinary list; the receiver takes it off and
    // passes on the rest, so `urls` alone is expected.
    ASSERT_TRUE(second.sendToRunningInstance(QStringList{InstanceChannel::convertAction} + urls));
    ASSERT_TRUE(waitFor(converted));
    EXPECT_EQ(converted.takeFirst().at(0).toStringList(), urls);
    // The convert option alone asks for nothing.
    ASSERT_TRUE(second.sendToRunningInstance({InstanceChannel::convertAction}));
    // Serves as a marker: waiting for the reopen it causes gives the bare convert message, sent
    // before it, time to be handled. Only then do the two empty spies mean anything.
    ASSERT_TRUE(second.sendToRunningInstance({}));
    ASSERT_TRUE(waitFor(reopen));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(converted.isEmpty());
}

TEST(InstanceChannelTest, AShortcutPressHandedOverReachesTheRunningCopyByNameAndNothingElse) {
    InstanceChannel running(channelName(), timers());
    ASSERT_EQ(running.start({}), InstanceChannel::Launch::listening);
    QSignalSpy pressed(&running, &InstanceChannel::hotKeyPressed);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);
    QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);

    // What `corvella --hot-key clipboardPanel` sends, the desktop's command for the shortcut.
    const QStringList command{QStringLiteral("/usr/bin/corvella"), QStringLiteral("--hot-key"),
                              QStringLiteral("clipboardPanel")};
    const auto name = InstanceChannel::hotKeyFromArguments(command);
    ASSERT_EQ(name, QStringLiteral("clipboardPanel"));
    // `clipboardPanel` has no leading dash and could pass for a relative file,
    // /home/u/clipboardPanel; as the option's value it must not become one.
    EXPECT_TRUE(InstanceChannel::fileUrlsFromArguments(command, QStringLiteral("/home/u")).isEmpty());
    InstanceChannel second(channelName(), timers());
    ASSERT_TRUE(second.sendHotKey(*name));
    ASSERT_TRUE(waitFor(pressed));
    EXPECT_EQ(pressed.takeFirst().at(0).toString(), QStringLiteral("clipboardPanel"));

    // Without a name, or with more after it, a message asks for nothing: not even the main window.
    ASSERT_TRUE(second.sendToRunningInstance({InstanceChannel::hotKeyAction}));
    ASSERT_TRUE(second.sendToRunningInstance({InstanceChannel::hotKeyAction, QStringLiteral("a"), QStringLiteral("b")}));
    // The marker for this test is a file, not an empty list, because a reopen is one of the things
    // the two malformed messages must not cause.
    ASSERT_TRUE(second.sendToRunningInstance({QStringLiteral("file:///x.zip")}));
    ASSERT_TRUE(waitFor(opened));
    EXPECT_TRUE(pressed.isEmpty());
    EXPECT_TRUE(reopen.isEmpty());
    // With nothing after the option there is no value at all, so a launch can tell this from a
    // shortcut's name before it sends anything.
    EXPECT_FALSE(InstanceChannel::hotKeyFromArguments({QStringLiteral("corvella"), QStringLiteral("--hot-key")}));
}

TEST(InstanceChannelTest, ALeftoverChannelOfACopyThatEndedIsTakenOver) {
    for (const bool socketFile : {true, false}) {
        SCOPED_TRACE(socketFile ? "dead socket" : "plain file");
        const QString name = channelName();
        // The path must be free before the leftover is laid down: `bind` fails if any file already
        // stands there, whether from an earlier pass or not.
        QFile::remove(name);
        if (socketFile) {
            ASSERT_TRUE(leaveDeadSocket(name));
        } else {
            // Closed at the end of this block, which leaves an empty ordinary file. Connecting to
            // it fails, and so does binding over it, so the channel has to clear it away first.
            QFile leftover(name);
            ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
        }
        {
            InstanceChannel next(name, timers());
            ASSERT_EQ(next.start({}, 500), InstanceChannel::Launch::listening);
            QSignalSpy reopen(&next, &InstanceChannel::reopenRequested);
            InstanceChannel later(name, timers());
            // Listening alone would not prove the takeover: a later launch must find `next` by the
            // same path, and `next` must get its message.
            EXPECT_EQ(later.start({}, 2000), InstanceChannel::Launch::handedOver);
            EXPECT_TRUE(waitFor(reopen));
        }
    }
}

TEST(InstanceChannelTest, FileArgumentsBecomeAbsoluteFileUrlsAndOptionsAreSkipped) {
    // The program's own name and `--login` give no URL. `a b.zip` is joined to the folder passed
    // in and its space becomes `%20`, while the absolute path ignores that folder.
    const QStringList arguments{QStringLiteral("corvella"), QStringLiteral("--login"),
                                QStringLiteral("a b.zip"), QStringLiteral("/abs/c.rar"), QStringLiteral("")};
    EXPECT_EQ(InstanceChannel::fileUrlsFromArguments(arguments, QStringLiteral("/home/u")),
              (QStringList{QStringLiteral("file:///home/u/a%20b.zip"), QStringLiteral("file:///abs/c.rar")}));
}

} // namespace

namespace {

// A launch of our own making on the channel: a plain socket that sends what a test says, when it
// says, and hangs up when it is dropped.
class RawPeer {
public:
    explicit RawPeer(const QString& name) {
        const QByteArray path = name.toLocal8Bit();
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        descriptor_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A constructor has no result, so a failed connection is kept as -1; a test asserts
        // `connected()` before it sends. Success needs only room in the listener's queue, so no
        // events have to run first.
        if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }
    ~RawPeer() { hangUp(); }
    // One object owns the descriptor. A copy would close the same number twice, and the second
    // close could hit something opened since.
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return descriptor_ >= 0; }
    int descriptor() const { return descriptor_; }
    bool send(const QByteArray& bytes) {
        // MSG_NOSIGNAL turns sending to a closed connection into a plain error; without it SIGPIPE
        // would end the whole test program. A partial send counts as a failure too.
        return ::send(descriptor_, bytes.constData(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL) ==
               bytes.size();
    }
    // Hanging up is what ends a message on this channel. It may run twice, first from a test and
    // then from the destructor: the -1 makes the second call do nothing.
    void hangUp() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        descriptor_ = -1;
    }
    // Whether the running copy has hung up on this peer.
    bool hungUpOn() const {
        // A timeout of 0 asks without waiting. A readable socket that then yields 0 bytes has
        // reached its end, so the other side closed it; waiting data would yield 1 and an error
        // -1, and neither counts as hung up.
        pollfd entry{descriptor_, POLLIN, 0};
        char byte = 0;
        return ::poll(&entry, 1, 0) == 1 && ::recv(descriptor_, &byte, 1, MSG_DONTWAIT) == 0;
    }

private:
    int descriptor_ = -1;
};

// Always uses up the whole time, unlike `waitFor`: for checks that something does not happen, and
// for events that no spy would report.
void runEventsFor(int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The listing holds a descriptor of its own, which is in the set but closed on return. As the
// kernel hands out the lowest free number, two listings come out equal when the same descriptors
// are open around them.
std::set<int> openDescriptors() {
    std::set<int> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        descriptors.insert(std::stoi(entry.path().filename().string()));
    return descriptors;
}

TEST(InstanceChannelTest, AMessageThatArrivesInPiecesIsPutTogether) {
    InstanceChannel running(channelName(), timers());
    ASSERT_EQ(running.listen({}), InstanceChannel::Launch::listening);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);

    const QStringList urls{QStringLiteral("file:///home/u/ảnh.zip"), QStringLiteral("file:///home/u/b.7z")};
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
    // `ả` takes several bytes in UTF-8, and the + 1 cuts after its first. A receiver that decoded
    // each piece separately would spoil the letter; the bytes have to be joined before they are
    // read as text.
    const qsizetype insideLetter = message.indexOf("ả") + 1;
    struct Case {
        const char* name;
        std::vector<qsizetype> cuts;
    };
    // Cuts run from 1 to the size less 1, since a cut at either end would only make an empty
    // piece.
    std::vector<qsizetype> everyByte;
    for (qsizetype at = 1; at < message.size(); ++at)
        everyByte.push_back(at);
    for (const Case& split : {Case{"inside a letter", {insideLetter}}, Case{"one byte at a time", everyByte}}) {
        SCOPED_TRACE(split.name);
        RawPeer peer(channelName());
        ASSERT_TRUE(peer.connected());
        qsizetype from = 0;
        // Each pass sends the bytes from the last cut up to this one, and the send after the loop
        // adds the rest: cuts at 3 and 5 in 8 bytes would give bytes 0 to 2, 3 to 4 and 5 to 7.
        for (const qsizetype cut : split.cuts) {
            ASSERT_TRUE(peer.send(message.mid(from, cut - from)));
            from = cut;
            // The running copy reads what has come so far before the rest arrives.
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(peer.send(message.mid(from)));
        EXPECT_TRUE(opened.isEmpty()) << "the message ends only when the launch hangs up";
        peer.hangUp();
        ASSERT_TRUE(waitFor(opened));
        EXPECT_EQ(opened.takeFirst().at(0).toStringList(), urls);
    }
}

TEST(InstanceChannelTest, ALaunchThatStaysSilentIsHungUpOnWithoutHoldingUpOthers) {
    InstanceChannel running(channelName(), timers());
    // Hung up on after a few times this.
    ASSERT_EQ(running.listen({}, 100), InstanceChannel::Launch::listening);
    QSignalSpy opened(&running, &InstanceChannel::urlsOpened);
    QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);

    // Two kinds of silence: one peer sends nothing, the other stops before the closing bracket.
    // Both stay connected while `other` delivers a whole message, so a receiver that served one
    // connection at a time would fail here.
    RawPeer silent(channelName());
    RawPeer halfway(channelName());
    ASSERT_TRUE(silent.connected() && halfway.connected());
    ASSERT_TRUE(halfway.send(QByteArrayLiteral("[\"file:///home/u/a.zip\"")));

    const QStringList urls{QStringLiteral("file:///home/u/c.zip")};
    InstanceChannel other(channelName(), timers());
    ASSERT_TRUE(other.sendToRunningInstance(urls));
    ASSERT_TRUE(waitFor(opened));
    EXPECT_EQ(opened.takeFirst().at(0).toStringList(), urls);

    // The silences are timed on the main queue: past the limit in its time, nothing else.
    test::simulatedHost().mainQueue.advance(0.5);
    // The half second just advanced is five times the 100 ms given to `listen`, but only in the
    // queue's virtual time. Closing the sockets may still need real events, hence the wait.
    EXPECT_TRUE(test::waitFor([&] { return silent.hungUpOn(); }));
    EXPECT_TRUE(test::waitFor([&] { return halfway.hungUpOn(); }));
    // What came before the silence is not taken for a message.
    runEventsFor(50);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(reopen.isEmpty());

    // The channel still answers.
    ASSERT_TRUE(other.sendToRunningInstance({}));
    EXPECT_TRUE(waitFor(reopen));
}

TEST(InstanceChannelTest, AChannelPathTooLongForASocketFails) {
    // 200 letters alone exceed the 108 bytes of `sun_path`. No address can be formed, so sending,
    // listening and starting must each report failure instead of using a shortened path.
    const QString name = QString::fromStdString((test::hostDirectory().path() / std::string(200, 'c')).string());
    InstanceChannel channel(name, timers());
    EXPECT_FALSE(channel.sendToRunningInstance({}, 200));
    EXPECT_EQ(channel.listen({}, 200), InstanceChannel::Launch::failed);
    EXPECT_EQ(channel.start({}, 200), InstanceChannel::Launch::failed);
}

// Changed inside a signal handler, where little beyond a lock-free atomic may be touched. Relaxed
// order is enough because no other data depends on the count.
std::atomic<int> interruptions{0};

void countInterruption(int) {
    interruptions.fetch_add(1, std::memory_order_relaxed);
}

// A channel that is slow to take its connections: its queue is full, so a launch keeps trying
// until its time is up, through signals that interrupt its waits; what it finally sends is the
// URLs as a compact JSON array, ended by hanging up.
TEST(InstanceChannelTest, ALaunchWaitsForABusyChannelThroughInterruptionsAndSendsACompactList) {
    const QString name = channelName();
    const QByteArray path = name.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // A backlog of 0 keeps the queue as short as the kernel allows, so a few connections fill it.
    ASSERT_EQ(::listen(listener, 0), 0);
    std::vector<int> queued;
    // The sockets are non-blocking, so a full queue answers EAGAIN at once, where a blocking
    // connect would hang. That refusal ends the loop, and the limit of 100 ends the test if the
    // queue never fills.
    for (;;) {
        const int filler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ASSERT_EQ(errno, EAGAIN);
            ::close(filler);
            break;
        }
        queued.push_back(filler);
        ASSERT_LT(queued.size(), 100U);
    }

    struct sigaction interrupt {};
    struct sigaction previous {};
    interrupt.sa_handler = countInterruption; // without SA_RESTART: waits end with EINTR
    sigemptyset(&interrupt.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &interrupt, &previous), 0);
    // Each pair is seconds and microseconds: the first alarm comes after 2 ms and another every 2
    // ms, so a 200 ms attempt meets up to about 100 of them. A wait that began its full time anew
    // after each one would never run out.
    const itimerval every2ms{{0, 2000}, {0, 2000}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &every2ms, nullptr), 0);

    InstanceChannel launch(name, timers());
    EXPECT_FALSE(launch.sendToRunningInstance({}, 200)) << "nobody takes the connection in time";

    QByteArray received;
    std::thread channel([&] {
        // An alarm goes to a thread that has not blocked it. Blocking it here leaves the
        // interruptions to the sending side and keeps this thread's sleep, accepts and reads from
        // ending early with EINTR.
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm, nullptr);
        ::usleep(300 * 1000);
        // The fillers were queued first, so they are accepted and dropped before the launch's
        // connection gets its turn. The 300 ms before this keep the queue full for a while, well
        // within the launch's 5000 ms.
        for (std::size_t i = 0; i < queued.size(); ++i)
            ::close(::accept(listener, nullptr, nullptr));
        const int connection = ::accept(listener, nullptr, nullptr);
        char chunk[256];
        // `read` returns 0 once the launch hangs up, which is the end of the message; how the
        // bytes fall into chunks does not matter.
        for (ssize_t count; (count = ::read(connection, chunk, sizeof(chunk))) > 0;)
            received.append(chunk, count);
        ::close(connection);
    });
    // This call holds the test's thread until it has sent or given up, which is why the accepting
    // side runs on another. The quotation marks in the second name put JSON escaping to the test.
    const bool sent = launch.sendToRunningInstance(
        {QStringLiteral("file:///home/u/a%20b.zip"), QStringLiteral("file:///home/u/\"q\".7z")}, 5000);
    // `received` is written by the other thread without a lock, so it may be read only after this
    // join.
    channel.join();

    // A zeroed value stops the timer. That has to come before the old handler is put back: an
    // alarm meeting the default action would end the process.
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &previous, nullptr);
    for (const int filler : queued)
        ::close(filler);
    ::close(listener);

    EXPECT_TRUE(sent);
    EXPECT_GT(interruptions.load(), 0);
    // In the raw string each `\"` is a backslash and a quotation mark, as JSON writes a quote
    // inside a string. The comparison is byte for byte, so added spaces or line breaks would fail.
    EXPECT_EQ(received, QByteArrayLiteral(R"(["file:///home/u/a%20b.zip","file:///home/u/\"q\".7z"])"));
}

TEST(InstanceChannelTest, TheChannelKeepsNoDescriptorBeyondItsLifeAndNoneCrossesIntoChildPrograms) {
    const std::set<int> before = openDescriptors();
    std::set<int> during;
    {
        // Declared ahead of `running` because locals are destroyed in reverse order: the copy then
        // ends first and has to close its own end of a live connection.
        std::unique_ptr<RawPeer> lingering; // still connected when the copy ends
        InstanceChannel running(channelName(), timers());
        ASSERT_EQ(running.start({}), InstanceChannel::Launch::listening);
        QSignalSpy reopen(&running, &InstanceChannel::reopenRequested);
        InstanceChannel other(channelName(), timers());
        ASSERT_TRUE(other.sendToRunningInstance({}));
        ASSERT_TRUE(waitFor(reopen));
        lingering = std::make_unique<RawPeer>(channelName());
        ASSERT_TRUE(lingering->connected());
        // The peer is connected once it is queued, but the running copy gets a descriptor for it
        // only by accepting, which takes a turn of its event loop.
        runEventsFor(50);
        during = openDescriptors();
        for (const int descriptor : during) {
            if (before.contains(descriptor) || descriptor == lingering->descriptor())
                continue;
            const int flags = ::fcntl(descriptor, F_GETFD);
            if (flags == -1)
                continue; // the listing's own, closed since
            // The kernel closes a descriptor with this flag when another program is executed, so a
            // program started by the copy inherits neither the listening socket nor a connection.
            EXPECT_NE(flags & FD_CLOEXEC, 0) << "descriptor " << descriptor;
        }
        EXPECT_GE(during.size(), before.size() + 3) << "the listener and both ends of the lingering launch";
    }
    // Lets anything the ended channels left on the event loop run before the descriptors are
    // listed again.
    QCoreApplication::processEvents();
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(QFile::exists(channelName())) << "the channel goes with the copy";
}

} // namespace
