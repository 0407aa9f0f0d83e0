#pragma once

#include "tests/support/TemporaryDirectory.h"

#include <QProcess>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace corvella::test {

// A private message bus run by dbus-daemon for one test. It is hermetic: its configuration,
// written to a temporary folder of its own, listens in that folder and activates only the
// services the test installs with `installService`, never those of the machine (the session
// bus's standard service folders are left out). `address()` is empty when dbus-daemon is not
// there or does not start.
class PrivateBus {
public:
    enum class Kind { session, system };

    explicit PrivateBus(Kind kind = Kind::session);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return address_; }
    // The one folder the bus activates services from; empty until a test installs one.
    std::filesystem::path serviceDirectory() const { return folder_.file("services"); }

    // Makes `name` activatable on this bus by running `command` (a command line, as in an
    // activation file's Exec=), and has the bus read its service folder again. False when the bus
    // did not take it.
    bool installService(const std::string& name, const std::string& command);

private:
    TemporaryDirectory folder_;
    QProcess process_;
    QString address_;
};

// The configuration of a private dbus-daemon of `kind`: it listens in the folder `listen`, lets
// everyone own and call everything (as the usual session bus does), and activates the services of
// `serviceFolders` alone (no <standard_session_servicedirs/>).
std::string privateBusConfiguration(PrivateBus::Kind kind, const std::filesystem::path& listen,
                                    const std::vector<std::filesystem::path>& serviceFolders);

// A private system bus and a private session bus together, for a binding that talks to both (as
// one that asks logind on the system bus and the screen saver on the session bus).
struct PrivateBusPair {
    PrivateBus system{PrivateBus::Kind::system};
    PrivateBus session{PrivateBus::Kind::session};

    bool isRunning() const { return !system.address().isEmpty() && !session.address().isEmpty(); }
};

} // namespace corvella::test
