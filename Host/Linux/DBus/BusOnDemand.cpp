/*
 * Stores a given connection, or a function that the first get() calls to make one.
 */
#include "Host/Linux/DBus/BusOnDemand.h"

#include <utility>

namespace corvella::host {

BusOnDemand BusOnDemand::session() {
    return BusOnDemand(&QDBusConnection::sessionBus);
}

BusOnDemand BusOnDemand::system() {
    return BusOnDemand(&QDBusConnection::systemBus);
}

BusOnDemand::BusOnDemand(Connect connect) : connect_(connect) {}

BusOnDemand::BusOnDemand(QDBusConnection connection) : connection_(std::move(connection)) {}

QDBusConnection& BusOnDemand::get() {
    // A disconnected result is kept as well, so later calls do not reconnect.
    if (!connection_)
        connection_ = connect_();
    return *connection_;
}

} // namespace corvella::host
