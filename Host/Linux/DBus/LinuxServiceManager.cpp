/*
 * Queries and controls the user's systemd units through blocking D-Bus calls. The public methods
 * pass a manager method and its arguments to call(), which takes the connection made once under a
 * mutex and waits for the reply up to the time limit. Requests that change something turn that
 * reply into done, notRunning or refused through answer(). The two queries decode it themselves
 * and give nullopt when it is not of the expected kind; loadedUnit() needs further round trips,
 * first for the unit's object path and then for its properties.
 */
#include "Host/Linux/DBus/LinuxServiceManager.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>

namespace corvella::host {
namespace {

const QString service = QStringLiteral("org.freedesktop.systemd1");
const QString managerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString managerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");

// The manager is not there to answer, as opposed to one that answered with an error.
bool isAbsence(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage)
        return false;
    // Silence counts as absence too: a manager that lets the time limit pass is reported like one
    // that was never there.
    switch (QDBusError(reply).type()) {
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::Disconnected:
    case QDBusError::NoReply:
    case QDBusError::Timeout:
    case QDBusError::TimedOut:
        return true;
    default:
        // QDBusError has no enumerator for this name, so it is told by its text. A bus can answer
        // with it when auto-start is off, as it is in call().
        return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

QStringList names(const std::vector<std::string>& names) {
    QStringList list;
    for (const auto& name : names)
        list.push_back(QString::fromStdString(name));
    return list;
}

} // namespace

// The limit comes in seconds and is cut to whole milliseconds, so 2.5 becomes 2500.
LinuxServiceManager::LinuxServiceManager(Connect connect, double timeLimit)
    : connect_(std::move(connect)), timeoutMilliseconds_(static_cast<int>(timeLimit * 1000)) {}

// Returns a copy of the handle, so the lock is released before the blocking call and threads do
// not wait for each other's replies. The first connection is kept for the life of the object.
QDBusConnection LinuxServiceManager::connection() {
    const std::lock_guard lock(mutex_);
    if (!connection_)
        connection_ = connect_();
    return *connection_;
}

QDBusMessage LinuxServiceManager::call(const QString& method, const QList<QVariant>& arguments) {
    QDBusConnection bus = connection();
    // A missing bus is given the form of a D-Bus error, so answer() sorts it as notRunning without
    // a case of its own.
    if (!bus.isConnected())
        return QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("no session bus"));
    QDBusMessage message = QDBusMessage::createMethodCall(service, managerPath, managerInterface, method);
    message.setArguments(arguments);
    // Never start a service manager by asking for one.
    message.setAutoStartService(false);
    return bus.call(message, QDBus::Block, timeoutMilliseconds_);
}

ServiceManager::Answer LinuxServiceManager::answer(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ErrorMessage)
        return done;
    if (isAbsence(reply))
        return Failed<Failure>{Failure::notRunning, reply.errorMessage().toStdString()};
    // An error may come without a message; its name is then the text passed on.
    const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return Failed<Failure>{Failure::refused, text.toStdString()};
}

std::optional<std::vector<ServiceManager::UnitFile>> LinuxServiceManager::unitFiles() {
    const QDBusMessage reply = call(QStringLiteral("ListUnitFiles"), {});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().front().canConvert<QDBusArgument>())
        return std::nullopt;
    const auto list = reply.arguments().front().value<QDBusArgument>();
    // The signature is checked before reading, because the loop below relies on an array of string
    // pairs. An empty array gives an empty list, which is different from nullopt.
    if (list.currentSignature() != QLatin1String("a(ss)"))
        return std::nullopt;
    std::vector<UnitFile> files;
    list.beginArray();
    while (!list.atEnd()) {
        QString path;
        QString state;
        list.beginStructure();
        list >> path >> state;
        list.endStructure();
        files.push_back({path.toStdString(), state.toStdString()});
    }
    list.endArray();
    return files;
}

// GetUnit answers with an error for a unit that is not loaded, so nullopt covers that case as well
// as an absent manager.
std::optional<ServiceManager::LoadedUnit> LinuxServiceManager::loadedUnit(const std::string& name) {
    const QDBusMessage reply = call(QStringLiteral("GetUnit"), {QString::fromStdString(name)});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QString path = reply.arguments().front().value<QDBusObjectPath>().path();
    if (path.isEmpty())
        return std::nullopt;
    // Reads one property from the unit's own object. call() cannot serve here since it addresses
    // the manager's path, so the time limit and the ban on auto-start are repeated.
    const auto property = [&](const QString& interface, const QString& property) -> std::optional<QVariant> {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get.setArguments({interface, property});
        get.setAutoStartService(false);
        const QDBusMessage value = connection().call(get, QDBus::Block, timeoutMilliseconds_);
        if (value.type() != QDBusMessage::ReplyMessage || value.arguments().isEmpty())
            return std::nullopt;
        return value.arguments().front().value<QDBusVariant>().variant();
    };
    LoadedUnit unit;
    if (const auto state = property(QStringLiteral("org.freedesktop.systemd1.Unit"), QStringLiteral("ActiveState")))
        unit.activeState = state->toString().toStdString();
    // A unit that is not a service lacks this property, and 0 means no main process; mainPID then
    // keeps its initial value. The upper bound keeps the cast in range: 4242 is stored, 3000000000
    // is not.
    if (const auto pid = property(QStringLiteral("org.freedesktop.systemd1.Service"), QStringLiteral("MainPID"));
        pid && pid->toUInt() > 0 && pid->toUInt() <= static_cast<uint>(INT32_MAX))
        unit.mainPID = static_cast<std::int32_t>(pid->toUInt());
    return unit;
}

ServiceManager::Answer LinuxServiceManager::enableUnitFiles(const std::vector<std::string>& files) {
    // The two flags are runtime and force: the links outlast a reboot, and existing conflicting
    // links are not replaced.
    return answer(call(QStringLiteral("EnableUnitFiles"), {names(files), false, false}));
}

ServiceManager::Answer LinuxServiceManager::disableUnitFiles(const std::vector<std::string>& files) {
    return answer(call(QStringLiteral("DisableUnitFiles"), {names(files), false}));
}

ServiceManager::Answer LinuxServiceManager::startUnit(const std::string& name) {
    // The reply comes once the job is queued, so done means accepted, not that the unit is
    // running. With "replace", a conflicting queued job gives way to this one.
    return answer(call(QStringLiteral("StartUnit"), {QString::fromStdString(name), QStringLiteral("replace")}));
}

ServiceManager::Answer LinuxServiceManager::stopUnit(const std::string& name) {
    return answer(call(QStringLiteral("StopUnit"), {QString::fromStdString(name), QStringLiteral("replace")}));
}

ServiceManager::Answer LinuxServiceManager::reload() { return answer(call(QStringLiteral("Reload"), {})); }

} // namespace corvella::host
