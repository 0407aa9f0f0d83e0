/*
 * Builds the surroundings of a daemon in steps, stopping at the first one that fails and leaving
 * its reason in `unavailable_`, which derived classes check before they start anything. The
 * session bus address of this process is replaced last, so a failed set-up leaves it as it was.
 */
#include "tests/support/PrivateDaemonHome.h"

#include <QStandardPaths>

namespace corvella::test {

PrivateDaemonHome::PrivateDaemonHome(const char* program, const char* package) {
    executable_ = QStandardPaths::findExecutable(QString::fromUtf8(program)).toStdString();
    if (executable_.empty()) {
        unavailable_ = std::string(program) + " is not installed (Debian package " + package + ")";
        return;
    }
    if (bus_.address().isEmpty()) {
        unavailable_ = "dbus-daemon is not available";
        return;
    }
    for (const char* name : {"data", "config", "cache", "home"})
        std::filesystem::create_directories(folder_.file(name));
    std::filesystem::create_directories(folder_.file("runtime"));
    // Owner-only access (0700), as the XDG rules ask of a runtime folder; `replace` drops whatever
    // bits the umask had left.
    std::filesystem::permissions(folder_.file("runtime"), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    busAddress_.emplace("DBUS_SESSION_BUS_ADDRESS", bus_.address().toStdString());
}

// Callers use this as the whole environment, so a variable not listed here, such as DISPLAY, does
// not reach the daemon.
QStringList PrivateDaemonHome::environmentList() const {
    return {QStringLiteral("PATH=") + qEnvironmentVariable("PATH"),
            QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus_.address(),
            QStringLiteral("HOME=") + folder("home"),
            QStringLiteral("XDG_DATA_HOME=") + folder("data"),
            QStringLiteral("XDG_CONFIG_HOME=") + folder("config"),
            QStringLiteral("XDG_CACHE_HOME=") + folder("cache"),
            QStringLiteral("XDG_RUNTIME_DIR=") + folder("runtime")};
}

} // namespace corvella::test
