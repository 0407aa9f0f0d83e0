#include "Host/Linux/LinuxKeychain.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <memory>
#include <utility>

namespace corvella::host {

namespace {

constexpr const char* secretServiceName = "org.freedesktop.secrets";
constexpr const char* secretServicePath = "/org/freedesktop/secrets";
constexpr const char* secretServiceInterface = "org.freedesktop.Secret.Service";

const SecretSchema* genericPasswordSchema() {
    static const SecretSchema schema = {
        "com.morvantelsie.corvella.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPointer = std::unique_ptr<GError, ErrorDeleter>;

struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePointer = std::unique_ptr<SecretValue, ValueDeleter>;

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <class T> using ObjectPointer = std::unique_ptr<T, ObjectDeleter>;

struct HashTableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePointer = std::unique_ptr<GHashTable, HashTableDeleter>;

KeychainResult failure(const GError* error, const char* action) {
    const std::string detail = error && error->message ? error->message : "unknown error";
    std::int32_t status = KeychainStatus::internalComponent;
    std::string what;
    if (error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        status = KeychainStatus::interactionNotAllowed;
        what = "the keyring is locked";
    } else if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
        status = KeychainStatus::userCanceled;
        what = "the request was cancelled";
    } else if (error && (error->domain == G_DBUS_ERROR || error->domain == G_IO_ERROR ||
                         error->domain == G_SPAWN_ERROR)) {
        // The session bus, or the secret service on it, cannot be reached.
        status = KeychainStatus::notAvailable;
        what = "no secret service is available";
    } else {
        what = "the secret service reported an error";
    }
    return KeychainResult{status, std::string("The keychain item could not be ") + action + ": " + what +
                                      " (" + detail + ")."};
}

// One conversation with the secret service: a connection of its own to the session bus (never the
// process-wide shared one, which ends the process when the bus goes away) and a main context of
// its own for the calls' replies, both released when the session ends.
class Session {
public:
    Session() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }

    ~Session() {
        service_.reset();
        if (connection_)
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
        connection_.reset();
        // Let the closing connection deliver what it still owes this context.
        while (g_main_context_iteration(context_, FALSE)) {
        }
        g_main_context_pop_thread_default(context_);
        g_main_context_unref(context_);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Connects to the session bus and makes the proxy of the secret service; an error when there
    // is no bus. A bus without a secret service fails later, at the first call.
    ErrorPointer open() {
        GError* rawError = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &rawError);
        if (!address)
            return ErrorPointer(rawError);
        connection_.reset(g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &rawError));
        g_free(address);
        if (!connection_)
            return ErrorPointer(rawError);
        g_dbus_connection_set_exit_on_close(connection_.get(), FALSE);

        service_.reset(static_cast<SecretService*>(g_initable_new(
            SECRET_TYPE_SERVICE, nullptr, &rawError, "g-flags", G_DBUS_PROXY_FLAGS_NONE, "g-name",
            secretServiceName, "g-connection", connection_.get(), "g-object-path", secretServicePath,
            "g-interface-name", secretServiceInterface, "flags", SECRET_SERVICE_NONE, nullptr)));
        if (!service_)
            return ErrorPointer(rawError);
        return nullptr;
    }

    SecretService* service() const { return service_.get(); }

private:
    GMainContext* context_;
    ObjectPointer<GDBusConnection> connection_;
    ObjectPointer<SecretService> service_;
};

HashTablePointer attributesOf(const std::string& service, const std::string& account) {
    return HashTablePointer(secret_attributes_build(genericPasswordSchema(), "service", service.c_str(),
                                                    "account", account.c_str(), nullptr));
}

// Looks the item up within an open session.
KeychainLookup lookup(Session& session, const std::string& service, const std::string& account) {
    GError* rawError = nullptr;
    const auto attributes = attributesOf(service, account);
    ValuePointer value(secret_service_lookup_sync(session.service(), genericPasswordSchema(),
                                                  attributes.get(), nullptr, &rawError));
    ErrorPointer error(rawError);
    if (error)
        return {failure(error.get(), "read"), std::nullopt};
    if (!value)
        return {KeychainResult{KeychainStatus::itemNotFound, "The keychain item could not be found."},
                std::nullopt};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return {KeychainResult{}, SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes), length))};
}

} // namespace

KeychainLookup LinuxKeychain::copyGenericPassword(const std::string& service, const std::string& account) {
    Session session;
    if (auto error = session.open())
        return {failure(error.get(), "read"), std::nullopt};
    return lookup(session, service, account);
}

KeychainResult LinuxKeychain::addGenericPassword(const std::string& service, const std::string& account,
                                                 const SecretBytes& data) {
    Session session;
    if (auto error = session.open())
        return failure(error.get(), "added");

    // Storing replaces an item of the same attributes, so look first: adding never overwrites.
    const auto existing = lookup(session, service, account);
    if (existing.result.ok())
        return {KeychainStatus::duplicateItem, "The keychain item already exists."};
    if (existing.result.status != KeychainStatus::itemNotFound)
        return existing.result;

    ValuePointer value(secret_value_new(reinterpret_cast<const gchar*>(data.data()),
                                        static_cast<gssize>(data.size()), "application/octet-stream"));
    const std::string label = service + " (" + account + ")";
    const auto attributes = attributesOf(service, account);
    GError* rawError = nullptr;
    const gboolean stored =
        secret_service_store_sync(session.service(), genericPasswordSchema(), attributes.get(),
                                  SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(), nullptr, &rawError);
    ErrorPointer error(rawError);
    if (error || !stored)
        return failure(error.get(), "added");
    return {};
}

KeychainResult LinuxKeychain::deleteGenericPassword(const std::string& service, const std::string& account) {
    Session session;
    if (auto error = session.open())
        return failure(error.get(), "deleted");
    const auto attributes = attributesOf(service, account);
    GError* rawError = nullptr;
    const gboolean removed = secret_service_clear_sync(session.service(), genericPasswordSchema(),
                                                       attributes.get(), nullptr, &rawError);
    ErrorPointer error(rawError);
    if (error)
        return failure(error.get(), "deleted");
    if (!removed)
        return {KeychainStatus::itemNotFound, "The keychain item could not be found."};
    return {};
}

} // namespace corvella::host
