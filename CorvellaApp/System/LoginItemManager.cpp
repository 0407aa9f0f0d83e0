/*
 * Compares the launch event and the login accounting records with the current time to judge
 * whether a launch came from logging in, and moves the application in and out of the system's
 * login items. Nothing is cached, so every answer comes from the host at the time of the call.
 */
#include "CorvellaApp/System/LoginItemManager.h"

#include "Host/Host.h"

#include <QString>

#include <cstring>

namespace corvella {

namespace {

// A fixed-size field of a login record: at most `limit` bytes, up to the first zero byte, read as
// UTF-8 with invalid bytes replaced.
QString fieldText(const std::string& field, std::size_t limit) {
    const std::size_t bounded = std::min(field.size(), limit);
    const void* zero = std::memchr(field.data(), '\0', bounded);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - field.data()) : bounded;
    return QString::fromUtf8(field.data(), static_cast<qsizetype>(length));
}

} // namespace

bool LoginItemManager::wasOpenedAtLogin(Date now) {
    if (const auto event = items_.currentLaunchEvent();
        event && event->eventId == "oapp" && event->launchReason == "lgit")
        return true;
    const auto login = consoleLoginDate();
    if (!login)
        return false;
    // A login at second 1000 counts for a launch at 1119 (119 seconds) but no longer at 1120,
    // since the comparison is strict.
    return now.secondsSince1970 - login->secondsSince1970 < loginWindowSeconds;
}

std::optional<Date> LoginItemManager::consoleLoginDate() {
    const QString user = QString::fromStdString(items_.userName());
    // The first match is returned, so with several console sessions of the same user the order of
    // the records decides.
    for (const host::LoginRecord& record : items_.loginRecords()) {
        if (record.type != userProcessRecord)
            continue;
        if (fieldText(record.line, 32) == QLatin1String("console") && fieldText(record.user, 256) == user)
            return Date{static_cast<double>(record.seconds)};
    }
    return std::nullopt;
}

Expected<bool, host::LoginItems::Failure> LoginItemManager::enable() {
    using Status = host::LoginItems::Status;
    const Status before = items_.status();
    if (before != Status::enabled && before != Status::requiresApproval)
        if (auto registered = items_.registerMainApp(); !registered)
            return registered.failure();
    // The status is read again because registering can itself leave the item waiting for approval.
    // An item that was already waiting skips registration and still gets its settings opened.
    if (items_.status() == Status::requiresApproval) {
        items_.openLoginItemsSettings();
        return true;
    }
    return false;
}

Done<host::LoginItems::Failure> LoginItemManager::disable() {
    if (items_.status() != host::LoginItems::Status::notRegistered)
        return items_.unregisterMainApp();
    return done;
}

} // namespace corvella
