#pragma once

#include <QDBusConnection>

#include <optional>

namespace corvella::host {

// A D-Bus connection made on first use: connecting to a bus waits for the bus's answer, which a
// service made at launch should not do before it is asked for anything. Given a connection, that
// one, as it is. Main thread only.
class BusOnDemand {
public:
    using Connect = QDBusConnection (*)();

    // The session bus, or the system bus, on first use.
    static BusOnDemand session();
    static BusOnDemand system();

    explicit BusOnDemand(Connect connect);
    BusOnDemand(QDBusConnection connection); // NOLINT(google-explicit-constructor): stands for it

    // The connection, made now if it was not yet (it may then be a disconnected one).
    QDBusConnection& get();
    // Whether the connection has been made (or was given).
    bool made() const { return connection_.has_value(); }

private:
    Connect connect_ = nullptr;
    std::optional<QDBusConnection> connection_;
};

} // namespace corvella::host
