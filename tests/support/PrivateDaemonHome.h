#pragma once

#include "tests/support/PrivateBus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

namespace corvella::test {

// What a desktop daemon of a test alone needs around it: a private session bus (this process's
// session bus while the object lives) and a home with XDG folders of its own, in a temporary folder
// the test owns. The daemon's program is looked up on PATH.
class PrivateDaemonHome {
public:
    PrivateDaemonHome(const PrivateDaemonHome&) = delete;
    PrivateDaemonHome& operator=(const PrivateDaemonHome&) = delete;

    // Why the test cannot run here (the program or dbus-daemon missing); empty when it can.
    const std::string& unavailableReason() const { return unavailable_; }

protected:
    // `program` is the daemon's program; `package` the Debian package that brings it, for the
    // reason given where it is missing.
    PrivateDaemonHome(const char* program, const char* package);
    ~PrivateDaemonHome() = default;

    // The daemon's environment: PATH, the private bus, HOME and the XDG folders (runtime included).
    QStringList environmentList() const;
    QString folder(const char* name) const { return QString::fromStdString(folder_.file(name).string()); }

    TemporaryDirectory folder_;
    PrivateBus bus_;
    std::optional<ScopedEnvironment> busAddress_;
    std::string executable_;
    std::string unavailable_;
};

} // namespace corvella::test
