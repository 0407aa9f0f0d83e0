#pragma once

#include "Host/MainQueue.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

#include <sys/types.h>

class QSocketNotifier;

namespace corvella::host {

// The user's one channel between launches of the program: a local socket that only the user may
// reach. The copy that runs listens on it; a later launch connects, writes its message and hangs
// up, which ends the message. Launches that start at the same moment decide one after the other,
// under a lock file beside the channel, so only one of them becomes the running copy.
//
// Made before the host is, so that a launch that hands over ends without making it; the silences
// of the launches that connect are timed on the main queue, which is asked for only once the
// running copy takes connections, when it exists. Main thread only.
class LaunchChannel final : public QObject {
public:
    enum class Launch {
        handedOver, // a running copy took the message; this launch ends
        listening,  // this launch is the running copy now
        failed,     // the channel cannot be opened; the program runs alone without it
    };
    // Called on the main thread with each message a later launch hands over (possibly empty).
    using Received = std::function<void(const QByteArray& message)>;
    // The queue the silences of connected launches are timed on; first asked for when a launch
    // connects to the running copy. A channel that only sends may have none.
    using TimerQueue = std::function<MainQueue&()>;

    // `name`: the socket file, a path from the root or else a name in the temporary folder.
    LaunchChannel(QString name, Received received, TimerQueue timers, QObject* parent = nullptr);
    ~LaunchChannel() override;
    LaunchChannel(const LaunchChannel&) = delete;
    LaunchChannel& operator=(const LaunchChannel&) = delete;

    // The user's channel, in the runtime folder; else in a folder of the user's alone (0700) in
    // the temporary folder; empty when there is no such folder (then `start` fails).
    static QString defaultName();

    // Hands `message` to the copy already running, or else becomes the running copy. Blocks for a
    // few times `timeoutMs` at most; called before the event loop runs.
    Launch start(const QByteArray& message, int timeoutMs);
    // Hands `message` to the copy already running; false when none answers.
    bool send(const QByteArray& message, int timeoutMs);
    // Becomes the running copy. When the channel is taken, `message` goes to whoever answers on
    // it; a leftover of a copy that has ended (nobody answers) is removed and the channel taken
    // over. Only `start()` may call this outside tests: the take-over is safe under its lock only.
    // A launch that connects and then stays silent for a few times `timeoutMs` is hung up on.
    Launch listen(const QByteArray& message, int timeoutMs);

private:
    void acceptPending();
    void closeListener();

    QString name_;
    Received received_;
    TimerQueue timers_;
    int listener_ = -1;
    QSocketNotifier* listenerNotifier_ = nullptr;
    // Taking connections again after a pause for want of descriptors.
    TaskHandle resume_;
    // The socket file this copy made, to remove it when this copy ends unless another has put
    // its own there since.
    QByteArray socketPath_;
    dev_t socketDevice_ = 0;
    ino_t socketInode_ = 0;
    int silenceLimitMs_ = -1;
};

} // namespace corvella::host
