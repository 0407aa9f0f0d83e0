#pragma once

#include "Host/LaunchChannel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvella {

// Keeps Corvella to one running copy per user, over the host's launch channel. A second launch
// hands its files (as URLs) to the running copy and ends; a second launch without files asks the
// running copy to show its main window.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // `timers`: the main queue the silences of launches that connect are timed on, asked for only
    // once this copy takes connections.
    InstanceChannel(QString serverName, host::LaunchChannel::TimerQueue timers, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // The user's channel, in the runtime folder; else in a folder of the user's alone (0700) in the
    // temporary folder; empty when there is no such folder (then `start` fails).
    static QString defaultServerName();
    // The files named on a command line, as absolute file URLs; options are skipped.
    static QStringList fileUrlsFromArguments(const QStringList& arguments, const QString& workingDirectory);

    enum class Launch {
        handedOver, // a running copy took `urls`; this launch ends
        listening,  // this launch is the running copy now
        failed,     // the channel cannot be opened; the program runs alone without it
    };

    // What a launch does: hands `urls` to the copy already running, or else becomes the running
    // copy. Launches that start at the same moment decide one after the other, under a lock file
    // beside the channel, so only one of them becomes the running copy. Blocks for a few times
    // `timeoutMs` at most; called before the event loop runs.
    Launch start(const QStringList& urls, int timeoutMs = 2000);

    // Hands `urls` to the copy already running and returns true; false when none answers.
    bool sendToRunningInstance(const QStringList& urls, int timeoutMs = 2000);
    // Hands a press of the shortcut `name` to the copy already running; false when none answers.
    bool sendHotKey(const QString& name, int timeoutMs = 2000);
    // Becomes the running copy. When the channel is taken, `urls` go to whoever answers on it;
    // a leftover of a copy that has ended (nobody answers) is removed and the channel taken over.
    // Only `start()` may call this outside tests: the take-over is safe under its lock only.
    // A launch that connects and then stays silent for a few times `timeoutMs` is hung up on.
    Launch listen(const QStringList& urls, int timeoutMs = 2000);

    // A message whose first entry is this asks for the files after it to be converted.
    static constexpr const char* convertAction = "--convert";
    // A message whose first entry is this hands over the press of the global shortcut named after
    // it (the desktop runs `corvella --hot-key <name>` for a shortcut it keeps).
    static constexpr const char* hotKeyAction = "--hot-key";
    // The shortcut's name after `--hot-key` on a command line; absent without one.
    static std::optional<QString> hotKeyFromArguments(const QStringList& arguments);
    // The message that hands over a press of the shortcut `name`.
    static QByteArray hotKeyMessage(const QString& name);

signals:
    void reopenRequested();
    void urlsOpened(const QStringList& urls);
    void convertRequested(const QStringList& urls);
    void hotKeyPressed(const QString& name);

private:
    void deliver(const QByteArray& message);

    host::LaunchChannel channel_;
};

} // namespace corvella
