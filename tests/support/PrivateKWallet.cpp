/*
 * Runs the wallet service either as a child process or through activation by the private bus, and
 * drives it with D-Bus calls. Both ways share one test of life, whether the service's name has an
 * owner, so `stop` can end a service this object did not start itself. Each bus exchange opens a
 * named connection in an inner block and disconnects it after that block, because Qt keeps the
 * link open while a QDBusConnection object still refers to it. `offerSecretService` belongs before
 * `start`, which uses the remembered choice to decide what to wait for.
 */
#include "tests/support/PrivateKWallet.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fstream>
#include <functional>

namespace corvella::test {

namespace {

const QString walletServiceName = QStringLiteral("org.kde.kwalletd5");

// Polls about every 20 ms. The time is looked at only between checks, so a condition that blocks
// can carry the wait past `milliseconds`.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    // One last look, for a condition that came true during the final sleep.
    return condition();
}

// Quotes `text` for a shell command line.
std::string quoted(const std::string& text) {
    // Inside single quotes the shell takes everything literally except the quote itself, so that
    // one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

// KDE Wallet 6 (Debian 13: kwalletd6 of the package kwallet6) answers as KDE Wallet 5 does too,
// under the same name and object; KDE Wallet 5 (Debian 12: kwalletd5 of libkf5wallet-bin) where it
// is not installed.
const char* walletProgram() {
    // With neither program installed this gives kwalletd5, and the base class then reports that
    // one as missing.
    return QStandardPaths::findExecutable(QStringLiteral("kwalletd6")).isEmpty() ? "kwalletd5" : "kwalletd6";
}

} // namespace

PrivateKWallet::PrivateKWallet()
    : PrivateDaemonHome(walletProgram(), "kwallet6 or libkf5wallet-bin") {}

// Stops the service while `daemon_`, the bus and the folder still exist; the members and the base
// go only after this body.
PrivateKWallet::~PrivateKWallet() {
    stop();
}

// Its dialogs go to an offscreen display, where nobody answers them.
QStringList PrivateKWallet::walletEnvironment() const {
    return environmentList() << QStringLiteral("QT_QPA_PLATFORM=offscreen");
}

void PrivateKWallet::offerSecretService(bool offered) {
    secretServiceOffered_ = offered;
    // The temporary stream is closed at the end of the statement, so the setting is on disk before
    // a later `start`. Opening it truncates the file: this section becomes its whole content.
    std::ofstream(folder_.file("config") / "kwalletrc")
        << "[org.freedesktop.secrets]\napiEnabled=" << (offered ? "true" : "false") << "\n";
}

bool PrivateKWallet::makeActivatable() {
    if (!unavailable_.empty())
        return false;
    // `env -i` clears what the service would inherit from the bus daemon, leaving only the
    // variables added below, the same ones `start` uses.
    std::string command = "/usr/bin/env -i";
    for (const QString& variable : walletEnvironment())
        command += " " + quoted(variable.toStdString());
    command += " " + executable_;
    return bus_.installService(walletServiceName.toStdString(), command);
}

bool PrivateKWallet::start() {
    if (!unavailable_.empty() || daemon_.state() != QProcess::NotRunning)
        return false;
    // The Secret Service's name, when the service offers it and nobody else holds it, comes a
    // moment after the service's own: a test that goes through it waits for that too.
    const std::string secrets = "org.freedesktop.secrets";
    // Looked up before the launch: if another process already holds the name, the wallet service
    // cannot be expected to get it, and the last wait would run to its timeout.
    const bool secretsTaken = !ownerOf(secrets).empty();
    daemon_.setEnvironment(walletEnvironment());
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    // With the channels merged, this discards the error output too.
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    daemon_.start(QString::fromStdString(executable_), {});
    if (!daemon_.waitForStarted(5000))
        return false;
    // A started process is not yet a usable service; calls can reach it only once it owns its
    // name.
    if (!waitUntil([this] { return !ownerOf(walletServiceName.toStdString()).empty(); }))
        return false;
    // Comparing unique names shows that one connection holds both: with the wallet name at :1.5,
    // the wait ends when the secrets name is at :1.5 too.
    return !secretServiceOffered_ || secretsTaken ||
           waitUntil([&] { return ownerOf(secrets) == ownerOf(walletServiceName.toStdString()); });
}

// Works in three steps: close the wallets over the bus, end the child process if there is one,
// then end whatever process still owns the name. It may be called when nothing runs, as the
// destructor does after an explicit stop.
void PrivateKWallet::stop() {
    // As a logout does: the open wallets are closed, which writes them to disk.
    if (!bus_.address().isEmpty() && !ownerOf(walletServiceName.toStdString()).empty()) {
        const QString closingName = QStringLiteral("corvella-private-kwallet-close");
        {
            // The owner was checked first because a call to an activatable name without one would
            // start the service just to close it. The call blocks for up to 5 seconds so that
            // closing comes before the termination below; its reply is not looked at.
            QDBusConnection connection = QDBusConnection::connectToBus(bus_.address(), closingName);
            connection.call(QDBusMessage::createMethodCall(
                                walletServiceName, QStringLiteral("/modules/kwalletd5"),
                                QStringLiteral("org.kde.KWallet"), QStringLiteral("closeAllWallets")),
                            QDBus::Block, 5000);
        }
        QDBusConnection::disconnectFromBus(closingName);
    }
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        // A child that has not ended 5 seconds after the polite request is killed, and waited for
        // again so that QProcess collects it.
        if (!daemon_.waitForFinished(5000)) {
            daemon_.kill();
            daemon_.waitForFinished(5000);
        }
    }
    // One the bus started: asked for its process by its name, and ended by that id.
    if (bus_.address().isEmpty() || ownerOf(walletServiceName.toStdString()).empty())
        return;
    const QString connectionName = QStringLiteral("corvella-private-kwallet-stop");
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address(), connectionName);
        if (connection.isConnected() && connection.interface()) {
            // The bus knows the process id behind each connection, which is the only handle here
            // on a process that is not our child.
            const auto pid = connection.interface()->servicePid(walletServiceName);
            if (pid.isValid() && pid.value() > 0)
                ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    // There is no child process to wait for in this case, so the name losing its owner stands for
    // the end of the service.
    waitUntil([this] { return ownerOf(walletServiceName.toStdString()).empty(); });
}

// Sends the request without waiting for its reply, then asks `isOpen` until the wallet is reported
// open. True therefore means an open wallet, not just a delivered message.
bool PrivateKWallet::openAsLogin(const std::string& name) {
    const QString connectionName = QStringLiteral("corvella-private-kwallet-open");
    bool sent = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address(), connectionName);
        QDBusMessage call =
            QDBusMessage::createMethodCall(walletServiceName, QStringLiteral("/modules/kwalletd5"),
                                           QStringLiteral("org.kde.KWallet"), QStringLiteral("pamOpen"));
        // Any 56 bytes: a new wallet is made with them, an existing one opens with the same.
        call << QString::fromStdString(name) << QByteArray(56, '\x2a') << 0;
        sent = connection.isConnected() && connection.send(call);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    if (!sent)
        return false;
    return waitUntil([&] {
        const QString checkName = QStringLiteral("corvella-private-kwallet-check");
        bool open = false;
        {
            // Uses a connection of its own for each poll. An error reply, as when the service is
            // not ready, counts as not open and the polling goes on.
            QDBusConnection connection = QDBusConnection::connectToBus(bus_.address(), checkName);
            QDBusMessage call =
                QDBusMessage::createMethodCall(walletServiceName, QStringLiteral("/modules/kwalletd5"),
                                               QStringLiteral("org.kde.KWallet"), QStringLiteral("isOpen"));
            call << QString::fromStdString(name);
            const QDBusMessage reply = connection.call(call, QDBus::Block, 5000);
            open = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
                   reply.arguments().first().toBool();
        }
        QDBusConnection::disconnectFromBus(checkName);
        return open;
    });
}

// Asks the bus itself, so the lookup does not activate the service. A failed connection gives the
// same empty result as a name without an owner.
std::string PrivateKWallet::ownerOf(const std::string& name) const {
    const QString connectionName = QStringLiteral("corvella-private-kwallet-owner");
    std::string owner;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus_.address(), connectionName);
        if (connection.isConnected() && connection.interface()) {
            const auto reply = connection.interface()->serviceOwner(QString::fromStdString(name));
            if (reply.isValid())
                owner = reply.value().toStdString();
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owner;
}

// Looks at the disk only, so it also answers while the service is stopped; "kdewallet" is sought
// as kdewallet.kwl.
bool PrivateKWallet::walletFileExists(const std::string& name) const {
    return std::filesystem::exists(walletsFolder() / (name + ".kwl"));
}

} // namespace corvella::test
