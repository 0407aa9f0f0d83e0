#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace corvella {

// Keeps Corvella to one running copy per user. A second launch hands its files (as URLs) to the
// running copy and ends; a second launch without files asks the running copy to show its main
// window.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(QString serverName, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The user's channel, in the runtime folder.
    static QString defaultServerName();
    // The files named on a command line, as absolute file URLs; options are skipped.
    static QStringList fileUrlsFromArguments(const QStringList& arguments, const QString& workingDirectory);

    // Hands `urls` to the copy already running and returns true; false when none answers.
    // Blocks for at most `timeoutMs`; called before the event loop runs.
    bool sendToRunningInstance(const QStringList& urls, int timeoutMs = 2000);
    // Becomes the running copy; false when the channel cannot be opened (the program then runs
    // alone without it).
    bool listen();

signals:
    void reopenRequested();
    void urlsOpened(const QStringList& urls);

private:
    void accept();

    QString serverName_;
    QLocalServer* server_ = nullptr;
};

} // namespace corvella
