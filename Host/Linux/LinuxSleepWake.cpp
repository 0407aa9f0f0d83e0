/*
 * Turns the PrepareForSleep signal on the given bus into one stored callback. The constructor
 * subscribes, the destructor unsubscribes with the same arguments, and the slot in between runs
 * the handler when sleep has ended.
 */
#include "Host/Linux/LinuxSleepWake.h"

#include <utility>

namespace corvella::host {

namespace {

const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString signalName = QStringLiteral("PrepareForSleep");

} // namespace

LinuxSleepWake::LinuxSleepWake(QDBusConnection connection) : connection_(std::move(connection)) {
    // The empty service name accepts the signal from whichever sender owns that path and
    // interface.
    if (connection_.isConnected())
        connection_.connect(QString(), logindPath, managerInterface, signalName, this,
                            SLOT(onPrepareForSleep(bool)));
}

LinuxSleepWake::~LinuxSleepWake() {
    if (connection_.isConnected())
        connection_.disconnect(QString(), logindPath, managerInterface, signalName, this,
                               SLOT(onPrepareForSleep(bool)));
}

void LinuxSleepWake::setWakeHandler(std::function<void()> handler) {
    handler_ = std::move(handler);
}

void LinuxSleepWake::onPrepareForSleep(bool start) {
    // True announces the coming sleep; a wake without a handler is dropped.
    if (!start && handler_)
        handler_();
}

} // namespace corvella::host
