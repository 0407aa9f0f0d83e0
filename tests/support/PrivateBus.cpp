/*
 * Runs a dbus-daemon of its own as a child process, with a configuration generated for it in the
 * object's folder. The constructor writes that configuration, starts the daemon and keeps the
 * address it prints; an empty address marks a bus that did not come up. Services are added
 * afterwards as files in the one service folder the configuration names, each followed by a reload
 * over a short-lived connection.
 */
#include "tests/support/PrivateBus.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <fstream>

namespace corvella::test {

std::string privateBusConfiguration(PrivateBus::Kind kind, const std::filesystem::path& listen,
                                    const std::vector<std::filesystem::path>& serviceFolders) {
    std::string text;
    text += "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n";
    text += "<busconfig>\n";
    text += kind == PrivateBus::Kind::system ? "  <type>system</type>\n" : "  <type>session</type>\n";
    // With unix:dir the daemon picks the socket's name inside this folder itself, so clients can
    // learn the full address only from what it prints.
    text += "  <listen>unix:dir=" + listen.string() + "</listen>\n";
    text += "  <auth>EXTERNAL</auth>\n";
    for (const auto& folder : serviceFolders)
        text += "  <servicedir>" + folder.string() + "</servicedir>\n";
    // The daemon refuses what no rule allows, so without these rules clients could neither own
    // names nor call each other.
    text += "  <policy context=\"default\">\n";
    text += "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n";
    text += "    <allow eavesdrop=\"true\"/>\n";
    text += "    <allow own=\"*\"/>\n";
    text += "  </policy>\n";
    text += "</busconfig>\n";
    return text;
}

PrivateBus::PrivateBus(Kind kind) {
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        return;
    std::filesystem::create_directories(serviceDirectory());
    const auto config = folder_.write("bus.conf", privateBusConfiguration(kind, folder_.path(), {serviceDirectory()}));
    // With --nofork the daemon stays the direct child of process_, so the kill in the destructor
    // reaches it.
    process_.start(daemon, {QStringLiteral("--config-file=") + QString::fromStdString(config.string()),
                            QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                            QStringLiteral("--print-address")});
    if (!process_.waitForStarted(5000))
        return;
    QByteArray output;
    QElapsedTimer timer;
    timer.start();
    // The address may arrive in pieces, so reading goes on until its line ends, the daemon stays
    // silent for a second or five seconds have passed.
    while (!output.contains('\n') && timer.elapsed() < 5000 && process_.waitForReadyRead(1000))
        output += process_.readAllStandardOutput();
    address_ = QString::fromUtf8(output).trimmed();
}

PrivateBus::~PrivateBus() {
    process_.kill();
    process_.waitForFinished(5000);
}

bool PrivateBus::installService(const std::string& name, const std::string& command) {
    if (address_.isEmpty())
        return false;
    std::ofstream(serviceDirectory() / (name + ".service"))
        << "[D-BUS Service]\nName=" << name << "\nExec=" << command << "\n";
    // The bus would notice the new file by itself, a moment later; reloading makes it certain now.
    const QString connectionName = QStringLiteral("corvella-private-bus-reload");
    bool reloaded = false;
    {
        // The inner scope destroys this connection object before disconnectFromBus, which Qt
        // requires before a named connection is removed.
        QDBusConnection connection = QDBusConnection::connectToBus(address_, connectionName);
        const QDBusMessage reply = connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig")));
        reloaded = reply.type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return reloaded;
}

} // namespace corvella::test
