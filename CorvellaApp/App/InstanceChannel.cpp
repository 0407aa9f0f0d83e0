#include "CorvellaApp/App/InstanceChannel.h"

#include "Host/PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QUrl>

#include <unistd.h>

#include <memory>

namespace corvella {

InstanceChannel::InstanceChannel(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultServerName() {
    const QString name = QStringLiteral("corvella-%1.instance").arg(static_cast<qulonglong>(getuid()));
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name);
    // Without a runtime folder of the user's, a folder of our own in the shared temporary folder:
    // a channel there in the open could be taken by another user first and sent our files.
    const QString folder =
        QDir(QDir::tempPath()).filePath(QStringLiteral("corvella-%1").arg(static_cast<qulonglong>(getuid())));
    if (!host::PrivateFiles::makeFolder(folder.toStdString()))
        return {};
    return QDir(folder).filePath(name);
}

QStringList InstanceChannel::fileUrlsFromArguments(const QStringList& arguments,
                                                   const QString& workingDirectory) {
    QStringList urls;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url = QUrl::fromUserInput(argument, workingDirectory, QUrl::AssumeLocalFile);
        if (url.isValid())
            urls << url.toString(QUrl::FullyEncoded);
    }
    return urls;
}

bool InstanceChannel::sendToRunningInstance(const QStringList& urls, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName_);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const QByteArray message = QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

InstanceChannel::Launch InstanceChannel::start(const QStringList& urls, int timeoutMs) {
    // Held while this launch decides; a lock left by a copy that crashed is stale (its process is
    // gone) and taken over.
    if (serverName_.isEmpty())
        return Launch::failed;
    const QString lockPath = serverName_ + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(4 * timeoutMs)) {
        // Another launch is deciding and has not finished: it becomes the running copy or hands
        // over to one, so this launch hands over once that copy answers.
        return sendToRunningInstance(urls, timeoutMs) ? Launch::handedOver : Launch::failed;
    }
    // It names this process; only the user needs to read it.
    host::PrivateFiles::makeFile(lockPath.toStdString(), /*create=*/false);
    if (sendToRunningInstance(urls, timeoutMs))
        return Launch::handedOver;
    return listen(urls, timeoutMs);
}

InstanceChannel::Launch InstanceChannel::listen(const QStringList& urls, int timeoutMs) {
    if (server_)
        return Launch::listening;
    // QLocalServer puts its socket in place by renaming it over whatever is there, so a channel
    // that is taken must be noticed before listening.
    if (QFileInfo(serverName_).exists() || QFileInfo(serverName_).isSymLink()) {
        // Someone may have opened the channel since this launch last asked.
        if (sendToRunningInstance(urls, timeoutMs))
            return Launch::handedOver;
        // Nobody answers, so what is left of the channel is from a copy that has ended.
        QLocalServer::removeServer(serverName_);
    }
    auto server = std::make_unique<QLocalServer>(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName_))
        return Launch::failed;
    server_ = server.release();
    connect(server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return Launch::listening;
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] { *buffer += socket->readAll(); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            socket->deleteLater();
            const QJsonDocument document = QJsonDocument::fromJson(*buffer);
            if (!document.isArray())
                return;
            QStringList urls;
            for (const QJsonValue& value : document.array())
                if (value.isString())
                    urls << value.toString();
            if (!urls.isEmpty() && urls.front() == QLatin1String(convertAction)) {
                urls.removeFirst();
                if (!urls.isEmpty())
                    emit convertRequested(urls);
                return;
            }
            if (urls.isEmpty())
                emit reopenRequested();
            else
                emit urlsOpened(urls);
        });
    }
}

} // namespace corvella
