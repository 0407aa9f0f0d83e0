#pragma once

#include <gio/gio.h>

#include <memory>

namespace corvella::host::gio {

// Owning pointers for the GLib and GIO values the keyring bindings hold, and their bus connection.
struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPointer = std::unique_ptr<GError, ErrorDeleter>;

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using ObjectPointer = std::unique_ptr<T, ObjectDeleter>;

struct VariantDeleter {
    void operator()(GVariant* value) const { g_variant_unref(value); }
};
using VariantPointer = std::unique_ptr<GVariant, VariantDeleter>;

// A connection of the caller's own to the session bus (never GIO's shared one, which lives on), that
// does not end the program when the bus goes away. Null, with the error, when there is no bus.
inline ObjectPointer<GDBusConnection> connectToSessionBus(ErrorPointer& error) {
    GError* rawError = nullptr;
    ObjectPointer<GDBusConnection> connection;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &rawError);
    if (address) {
        connection.reset(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &rawError));
        g_free(address);
    }
    error.reset(rawError);
    if (connection)
        g_dbus_connection_set_exit_on_close(connection.get(), FALSE);
    return connection;
}

} // namespace corvella::host::gio
