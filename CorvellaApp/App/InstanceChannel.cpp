/*
 * Translates between command lines, JSON messages and Qt signals, and leaves the connection itself
 * to the host's launch channel. Every message is an array of strings: outgoing calls build one
 * with messageOf(), and deliver() reads an incoming one in the running copy and emits at most one
 * signal. The first entry decides the meaning, as a shortcut press or a conversion; other entries
 * are URLs to open, and an empty array asks for the main window.
 */
#include "CorvellaApp/App/InstanceChannel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace corvella {

namespace {

InstanceChannel::Launch launchOf(host::LaunchChannel::Launch launch) {
    switch (launch) {
    case host::LaunchChannel::Launch::handedOver:
        return InstanceChannel::Launch::handedOver;
    case host::LaunchChannel::Launch::listening:
        return InstanceChannel::Launch::listening;
    case host::LaunchChannel::Launch::failed:
        // Failure shares the return below with a value outside the enumeration, so an unknown
        // outcome never counts as listening.
        break;
    }
    return InstanceChannel::Launch::failed;
}

// The message of a launch: its URLs as a compact JSON array.
QByteArray messageOf(const QStringList& urls) {
    return QJsonDocument(QJsonArray::fromStringList(urls)).toJson(QJsonDocument::Compact);
}

} // namespace

InstanceChannel::InstanceChannel(QString serverName, host::LaunchChannel::TimerQueue timers, QObject* parent)
    : QObject(parent),
      channel_(std::move(serverName), [this](const QByteArray& message) { deliver(message); }, std::move(timers)) {}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultServerName() {
    return host::LaunchChannel::defaultName();
}

QStringList InstanceChannel::fileUrlsFromArguments(const QStringList& arguments,
                                                   const QString& workingDirectory) {
    QStringList urls;
    // Entry 0 is the program itself, not a file.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String(hotKeyAction)) {
            ++i; // the shortcut's name, not a file
            continue;
        }
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        // A relative name is resolved against the given working directory, since the running copy
        // may have another; `a.zip` given in /tmp becomes the URL of /tmp/a.zip. Assuming a local
        // file keeps a name such as `notes.com` from being read as a web host.
        const QUrl url = QUrl::fromUserInput(argument, workingDirectory, QUrl::AssumeLocalFile);
        if (url.isValid())
            urls << url.toString(QUrl::FullyEncoded);
    }
    return urls;
}

std::optional<QString> InstanceChannel::hotKeyFromArguments(const QStringList& arguments) {
    const qsizetype index = arguments.indexOf(QLatin1String(hotKeyAction));
    // `--hot-key` as the last argument has no name after it and counts as absent.
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    return arguments[index + 1];
}

QByteArray InstanceChannel::hotKeyMessage(const QString& name) {
    // For a shortcut named `switcher` the message is ["--hot-key","switcher"], the form deliver()
    // expects.
    return messageOf({QLatin1String(hotKeyAction), name});
}

bool InstanceChannel::sendHotKey(const QString& name, int timeoutMs) {
    return channel_.send(hotKeyMessage(name), timeoutMs);
}

bool InstanceChannel::sendToRunningInstance(const QStringList& urls, int timeoutMs) {
    return channel_.send(messageOf(urls), timeoutMs);
}

InstanceChannel::Launch InstanceChannel::start(const QStringList& urls, int timeoutMs) {
    return launchOf(channel_.start(messageOf(urls), timeoutMs));
}

InstanceChannel::Launch InstanceChannel::listen(const QStringList& urls, int timeoutMs) {
    return launchOf(channel_.listen(messageOf(urls), timeoutMs));
}

void InstanceChannel::deliver(const QByteArray& message) {
    const QJsonDocument document = QJsonDocument::fromJson(message);
    // Data that is not a JSON array is dropped without a signal.
    if (!document.isArray())
        return;
    QStringList urls;
    for (const QJsonValue& value : document.array())
        if (value.isString())
            urls << value.toString();
    if (!urls.isEmpty() && urls.front() == QLatin1String(hotKeyAction)) {
        // Exactly one non-empty name must follow. A malformed press still ends here, so its
        // entries are never opened as files.
        if (urls.size() == 2 && !urls[1].isEmpty())
            emit hotKeyPressed(urls[1]);
        return;
    }
    if (!urls.isEmpty() && urls.front() == QLatin1String(convertAction)) {
        // The marker is taken off, so receivers of the signal get the files alone; a marker with
        // no files does nothing.
        urls.removeFirst();
        if (!urls.isEmpty())
            emit convertRequested(urls);
        return;
    }
    // An array without any string also arrives here empty, and is treated as a launch without
    // files.
    if (urls.isEmpty())
        emit reopenRequested();
    else
        emit urlsOpened(urls);
}

} // namespace corvella
