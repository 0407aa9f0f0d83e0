/*
 * Runs the keyring daemon as a child process and follows it by the owner of the Secret Service
 * name on the private bus. `start` returns true once that name is owned and `stop` waits for it to
 * be free, so the two can alternate on the same folders. The keyrings last between runs because
 * they live in the data folder, which `stop` leaves alone.
 */
#include "tests/support/PrivateKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <functional>

namespace corvella::test {

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

// Whether the secret service has an owner on the bus at `address`.
bool secretServiceIsUp(const QString& address) {
    // One fixed connection name serves each poll; it is disconnected below so that the next poll
    // connects afresh instead of getting this connection again.
    const QString connectionName = QStringLiteral("corvella-private-keyring-watch");
    bool up = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(address, connectionName);
        if (connection.isConnected() && connection.interface())
            up = connection.interface()->isServiceRegistered(secretServiceName).value();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return up;
}

bool waitUntil(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

} // namespace

PrivateKeyring::PrivateKeyring() : PrivateDaemonHome("gnome-keyring-daemon", "gnome-keyring") {}

PrivateKeyring::~PrivateKeyring() {
    stop();
}

// A call while the daemon already runs returns false and leaves it untouched. After a false from a
// later step the process may still be running, so `stop` comes before another try.
bool PrivateKeyring::start(const std::optional<std::string>& loginPassword) {
    if (!unavailable_.empty() || daemon_.state() != QProcess::NotRunning)
        return false;
    daemon_.setEnvironment(environmentList());
    daemon_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    // In the foreground the daemon stays the direct child, so the state, `terminate` and the waits
    // of `daemon_` concern the daemon itself.
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets"),
                          QStringLiteral("--control-directory=") + folder("runtime") +
                              QStringLiteral("/keyring")};
    if (loginPassword)
        arguments << QStringLiteral("--unlock");
    daemon_.start(QString::fromStdString(executable_), arguments);
    if (!daemon_.waitForStarted(5000))
        return false;
    // The password is read from standard input up to its end.
    if (loginPassword) {
        daemon_.write(loginPassword->data(), static_cast<qint64>(loginPassword->size()));
        // QProcess buffers writes; waiting here pushes the password out without needing an event
        // loop.
        daemon_.waitForBytesWritten(5000);
    }
    // Closing gives the end of input that completes the password; no newline is added, as it would
    // be extra input.
    daemon_.closeWriteChannel();
    const QString address = bus_.address();
    return waitUntil([&] { return secretServiceIsUp(address); });
}

void PrivateKeyring::stop() {
    // Nothing to wait for if the daemon was not started or has ended by itself.
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
    // The next start must not find the old owner still leaving the bus.
    const QString address = bus_.address();
    waitUntil([&] { return !secretServiceIsUp(address); });
}

std::vector<std::string> PrivateKeyring::keyringFiles() const {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that does not exist yet gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(keyringsFolder(), error)) {
        if (entry.path().extension() == ".keyring")
            names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets tests compare the list directly.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace corvella::test
