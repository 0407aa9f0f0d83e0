#pragma once

#include "Host/ServiceManager.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>
#include <mutex>

namespace corvella::host {

// The user's systemd instance, `org.freedesktop.systemd1` on the session bus. Where nothing owns that
// name (a container, a session started without systemd), every request answers `notRunning` and
// no list is given. The connection is made on first use, from whichever thread asks.
class LinuxServiceManager final : public ServiceManager {
public:
    using Connect = std::function<QDBusConnection()>;

    // `connect` gives the bus (the session bus unless a test gives its own).
    explicit LinuxServiceManager(Connect connect = [] { return QDBusConnection::sessionBus(); },
                                 double timeLimit = timeLimitSeconds);

    std::optional<std::vector<UnitFile>> unitFiles() override;
    std::optional<LoadedUnit> loadedUnit(const std::string& name) override;
    Answer enableUnitFiles(const std::vector<std::string>& names) override;
    Answer disableUnitFiles(const std::vector<std::string>& names) override;
    Answer startUnit(const std::string& name) override;
    Answer stopUnit(const std::string& name) override;
    Answer reload() override;

private:
    QDBusConnection connection();
    QDBusMessage call(const QString& method, const QList<QVariant>& arguments);
    static Answer answer(const QDBusMessage& reply);

    Connect connect_;
    const int timeoutMilliseconds_;
    std::mutex mutex_;
    std::optional<QDBusConnection> connection_;
};

} // namespace corvella::host
