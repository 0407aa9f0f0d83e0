#include "Host/LaunchChannel.h"

#include "Host/PrivateFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

namespace corvella::host {

namespace {

// A message is what one launch hands over (the files of its command line); far more than any
// command line holds.
constexpr qsizetype maxMessageSize = 64 * 1024 * 1024;
// Connections waiting to be taken before further launches wait (and retry) to connect.
constexpr int listenBacklog = 50;

// The socket file a channel name stands for: the name itself when it is a path from the root, else
// a file of that name in the temporary folder.
QByteArray socketPathOf(const QString& name) {
    if (name.isEmpty())
        return {};
    return QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name
                                                               : QDir(QDir::tempPath()).filePath(name));
}

// Empty when the path does not fit a socket address (or holds a NUL byte).
std::optional<sockaddr_un> socketAddressOf(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof(address.sun_path) ||
        path.contains('\0'))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

void closeDescriptor(int descriptor) {
    // After close fails with EINTR on Linux the descriptor is gone already: never close it again.
    ::close(descriptor);
}

// Waits until `descriptor` is ready for `events` or has failed; false when `deadline` passes first.
bool waitUntilReady(int descriptor, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{descriptor, events, 0};
        const qint64 remaining = deadline.remainingTime();
        const int waitMs = remaining < 0 ? -1 : static_cast<int>(std::min<qint64>(remaining, INT_MAX));
        const int ready = ::poll(&entry, 1, waitMs);
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
    }
}

// A connected, non-blocking socket to the channel at `address`, or -1 when nobody answers there
// before `deadline`. A channel whose queue of waiting connections is full is tried again until then.
int connectTo(const sockaddr_un& address, const QDeadlineTimer& deadline) {
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return -1;
    for (;;) {
        if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
            return descriptor;
        const int error = errno;
        if (error == EISCONN)
            return descriptor; // an interrupted attempt that went through
        if (error == EINTR)
            continue;
        if (error == EINPROGRESS) {
            int pending = 0;
            socklen_t length = sizeof(pending);
            if (waitUntilReady(descriptor, POLLOUT, deadline) &&
                ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending == 0)
                return descriptor;
            break;
        }
        if (error != EAGAIN || deadline.hasExpired())
            break;
        // The running copy has not taken the connections before ours yet.
        const qint64 remaining = deadline.remainingTime();
        const int pauseMs = remaining < 0 ? 10 : static_cast<int>(std::min<qint64>(remaining, 10));
        ::poll(nullptr, 0, pauseMs);
    }
    closeDescriptor(descriptor);
    return -1;
}

bool writeAll(int descriptor, const QByteArray& bytes, const QDeadlineTimer& deadline) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::send(descriptor, bytes.constData() + written,
                                     static_cast<std::size_t>(bytes.size() - written), MSG_NOSIGNAL);
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitUntilReady(descriptor, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// One launch's connection to the running copy. Its message is what it sends until it hangs up;
// one that stays silent longer than the limit is hung up on.
class PeerConnection final : public QObject {
public:
    using Delivered = std::function<void(const QByteArray&)>;

    PeerConnection(int descriptor, int silenceLimitMs, MainQueue& timers, Delivered delivered, QObject* parent)
        : QObject(parent), descriptor_(descriptor), notifier_(descriptor, QSocketNotifier::Read),
          silenceLimitMs_(silenceLimitMs), timers_(timers), delivered_(std::move(delivered)) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this] { readAvailable(); });
        restartSilence();
    }

    ~PeerConnection() override {
        silence_.cancel();
        notifier_.setEnabled(false);
        if (descriptor_ >= 0)
            closeDescriptor(descriptor_);
    }

    PeerConnection(const PeerConnection&) = delete;
    PeerConnection& operator=(const PeerConnection&) = delete;

private:
    void readAvailable() {
        char chunk[16 * 1024];
        for (;;) {
            const ssize_t count = ::recv(descriptor_, chunk, sizeof(chunk), 0);
            if (count > 0) {
                received_.append(chunk, count);
                if (received_.size() > maxMessageSize) {
                    end();
                    return;
                }
                continue;
            }
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                restartSilence();
                return;
            }
            // The launch hung up, which ends its message; a connection that broke ends it as well.
            const QByteArray message = received_;
            const Delivered delivered = delivered_;
            end();
            // Nothing of this connection is touched from here on: whoever is told may run the
            // event loop, which may delete it.
            delivered(message);
            return;
        }
    }

    // The silence is timed from the last bytes that came; never once the connection has ended.
    void restartSilence() {
        if (silenceLimitMs_ < 0 || ended_)
            return;
        silence_.cancel();
        silence_ = timers_.postAfter(silenceLimitMs_ / 1000.0, [this] { end(); });
    }

    // Hangs up at once, whenever this object itself goes.
    void end() {
        if (ended_)
            return;
        ended_ = true;
        notifier_.setEnabled(false);
        silence_.cancel();
        closeDescriptor(descriptor_);
        descriptor_ = -1;
        deleteLater();
    }

    int descriptor_;
    QSocketNotifier notifier_;
    int silenceLimitMs_;
    MainQueue& timers_;
    TaskHandle silence_;
    bool ended_ = false;
    QByteArray received_;
    Delivered delivered_;
};

} // namespace

LaunchChannel::LaunchChannel(QString name, Received received, TimerQueue timers, QObject* parent)
    : QObject(parent), name_(std::move(name)), received_(std::move(received)), timers_(std::move(timers)) {}

LaunchChannel::~LaunchChannel() {
    closeListener();
}

QString LaunchChannel::defaultName() {
    const QString name = QStringLiteral("corvella-%1.instance").arg(static_cast<qulonglong>(getuid()));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name);
    // Without a runtime folder of the user's, a folder of our own in the shared temporary folder:
    // a channel there in the open could be taken by another user first and sent our files.
    const QString folder =
        QDir(QDir::tempPath()).filePath(QStringLiteral("corvella-%1").arg(static_cast<qulonglong>(getuid())));
    if (!PrivateFiles::makeFolder(folder.toStdString()))
        return {};
    return QDir(folder).filePath(name);
}

bool LaunchChannel::send(const QByteArray& message, int timeoutMs) {
    const std::optional<sockaddr_un> address = socketAddressOf(socketPathOf(name_));
    if (!address)
        return false;
    const int descriptor = connectTo(*address, QDeadlineTimer(timeoutMs));
    if (descriptor < 0)
        return false;
    // Hanging up ends the message.
    const bool sent = writeAll(descriptor, message, QDeadlineTimer(timeoutMs));
    closeDescriptor(descriptor);
    return sent;
}

LaunchChannel::Launch LaunchChannel::start(const QByteArray& message, int timeoutMs) {
    // Held while this launch decides; a lock left by a copy that crashed is stale (its process is
    // gone) and taken over.
    if (name_.isEmpty())
        return Launch::failed;
    const QString lockPath = name_ + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(4 * timeoutMs)) {
        // Another launch is deciding and has not finished: it becomes the running copy or hands
        // over to one, so this launch hands over once that copy answers.
        return send(message, timeoutMs) ? Launch::handedOver : Launch::failed;
    }
    // It names this process; only the user needs to read it.
    (void)PrivateFiles::makeFile(lockPath.toStdString(), /*create=*/false);
    if (send(message, timeoutMs))
        return Launch::handedOver;
    return listen(message, timeoutMs);
}

LaunchChannel::Launch LaunchChannel::listen(const QByteArray& message, int timeoutMs) {
    if (listener_ >= 0)
        return Launch::listening;
    const QByteArray path = socketPathOf(name_);
    const std::optional<sockaddr_un> address = socketAddressOf(path);
    if (!address)
        return Launch::failed;
    struct stat existing {};
    if (::lstat(path.constData(), &existing) == 0) {
        // Someone may have opened the channel since this launch last asked.
        if (send(message, timeoutMs))
            return Launch::handedOver;
        // Nobody answers, so what is left of the channel is from a copy that has ended.
        ::unlink(path.constData());
    }

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return Launch::failed;
    // Only the user may connect: the socket file takes the socket's own mode, so it never exists
    // with a wider one; it is set again on the file in case the file creation mask took some away.
    ::fchmod(descriptor, S_IRWXU);
    struct stat made {};
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&*address), sizeof(*address)) != 0) {
        closeDescriptor(descriptor);
        return Launch::failed;
    }
    if (::chmod(path.constData(), S_IRWXU) != 0 || ::lstat(path.constData(), &made) != 0 ||
        ::listen(descriptor, listenBacklog) != 0) {
        ::unlink(path.constData());
        closeDescriptor(descriptor);
        return Launch::failed;
    }
    listener_ = descriptor;
    socketPath_ = path;
    socketDevice_ = made.st_dev;
    socketInode_ = made.st_ino;
    silenceLimitMs_ = timeoutMs < 0 ? -1 : static_cast<int>(std::min<qint64>(4 * qint64{timeoutMs}, INT_MAX));
    listenerNotifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listenerNotifier_, &QSocketNotifier::activated, this, &LaunchChannel::acceptPending);
    return Launch::listening;
}

void LaunchChannel::acceptPending() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            new PeerConnection(descriptor, silenceLimitMs_, timers_(), received_, this);
            continue;
        }
        switch (errno) {
        case EINTR:
        case ECONNABORTED:
            continue;
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            // Out of descriptors or memory: the waiting launches stay queued; they are taken a
            // little later instead of asking again and again meanwhile.
            listenerNotifier_->setEnabled(false);
            resume_.cancel();
            resume_ = timers_().postAfter(0.1, [this] {
                if (listenerNotifier_)
                    listenerNotifier_->setEnabled(true);
            });
            return;
        default:
            return; // nobody else waiting
        }
    }
}

void LaunchChannel::closeListener() {
    if (listener_ < 0)
        return;
    resume_.cancel();
    delete listenerNotifier_;
    listenerNotifier_ = nullptr;
    // The channel goes with this copy, unless another copy has put its own in its place since.
    struct stat now {};
    if (::lstat(socketPath_.constData(), &now) == 0 && now.st_dev == socketDevice_ &&
        now.st_ino == socketInode_)
        ::unlink(socketPath_.constData());
    closeDescriptor(listener_);
    listener_ = -1;
}

} // namespace corvella::host
