#pragma once

#include "Host/SleepWake.h"

#include <QDBusConnection>
#include <QObject>

namespace corvella::host {

// Wake from sleep as systemd-logind announces it on the system bus (PrepareForSleep with false).
// Without a system bus or logind no wake is ever reported.
class LinuxSleepWake final : public QObject, public SleepWake {
    Q_OBJECT
public:
    explicit LinuxSleepWake(QDBusConnection connection = QDBusConnection::systemBus());
    ~LinuxSleepWake() override;

    void setWakeHandler(std::function<void()> handler) override;

public slots:
    void onPrepareForSleep(bool start);

private:
    QDBusConnection connection_;
    std::function<void()> handler_;
};

} // namespace corvella::host
