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

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 10000) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        if (condition())
            return true;
        QThread::msleep(20);
    }
    return condition();
}

// Quotes `text` for a shell command line.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (const char c : text)
        result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

} // namespace

PrivateKWallet::PrivateKWallet() {
    executable_ = QStandardPaths::findExecutable(QStringLiteral("kwalletd5")).toStdString();
    if (executable_.empty()) {
        unavailable_ = "kwalletd5 is not installed (Debian package libkf5wallet-bin)";
        return;
    }
    if (bus_.address().isEmpty()) {
        unavailable_ = "dbus-daemon is not available";
        return;
    }
    for (const char* name : {"data", "config", "cache", "home"})
        std::filesystem::create_directories(folder_.file(name));
    std::filesystem::create_directories(folder_.file("runtime"));
    std::filesystem::permissions(folder_.file("runtime"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    busAddress_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.address().toStdString());
}

PrivateKWallet::~PrivateKWallet() {
    stop();
}

QStringList PrivateKWallet::environmentList() const {
    const auto folder = [this](const char* name) {
        return QString::fromStdString(folder_.file(name).string());
    };
    return {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"),
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus_.address(),
            QStringLiteral("HOME=") + folder("home"),
            QStringLiteral("XDG_DATA_HOME=") + folder("data"),
            QStringLiteral("XDG_CONFIG_HOME=") + folder("config"),
            QStringLiteral("XDG_CACHE_HOME=") + folder("cache"),
            QStringLiteral("XDG_RUNTIME_DIR=") + folder("runtime"),
            QStringLiteral("QT_QPA_PLATFORM=offscreen")};
}

void PrivateKWallet::offerSecretService(bool offered) {
    std::ofstream(folder_.file("config") / "kwalletrc")
        << "[org.freedesktop.secrets]\napiEnabled=" << (offered ? "true" : "false") << "\n";
}

bool PrivateKWallet::makeActivatable() {
    if (!unavailable_.empty())
        return false;
    std::string command = "/usr/bin/env -i";
    for (const QString& variable : environmentList())
        command += " " + quoted(variable.toStdString());
    command += " " + executable_;
    return bus_.installService(walletServiceName.toStdString(), command);
}

bool PrivateKWallet::start() {
    if (!unavailable_.empty() || daemon_.state() != QProcess::NotRunning)
        return false;
    daemon_.setEnvironment(environmentList());
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.setStandardOutputFile(QProcess::nullDevice());
    daemon_.start(QString::fromStdString(executable_), {});
    if (!daemon_.waitForStarted(5000))
        return false;
    return waitUntil([this] { return !ownerOf(walletServiceName.toStdString()).empty(); });
}

void PrivateKWallet::stop() {
    // As a logout does: the open wallets are closed, which writes them to disk.
    if (!bus_.address().isEmpty() && !ownerOf(walletServiceName.toStdString()).empty()) {
        const QString closingName = QStringLiteral("corvella-private-kwallet-close");
        {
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
            const auto pid = connection.interface()->servicePid(walletServiceName);
            if (pid.isValid() && pid.value() > 0)
                ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    waitUntil([this] { return ownerOf(walletServiceName.toStdString()).empty(); });
}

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

bool PrivateKWallet::walletFileExists(const std::string& name) const {
    return std::filesystem::exists(walletsFolder() / (name + ".kwl"));
}

} // namespace corvella::test
