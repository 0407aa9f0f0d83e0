#include "Host/Linux/LinuxKeychain.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <memory>
#include <utility>

namespace corvella::host {

namespace {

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

// Whether a D-Bus error means that the bus, or the secret service on it, cannot be reached.
bool isUnreachable(const GError* error) {
    if (error->domain == G_IO_ERROR || error->domain == G_SPAWN_ERROR)
        return true;
    if (error->domain != G_DBUS_ERROR)
        return false;
    switch (error->code) {
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_NO_NETWORK:
    case G_DBUS_ERROR_ADDRESS_IN_USE:
    case G_DBUS_ERROR_BAD_ADDRESS:
    case G_DBUS_ERROR_FILE_NOT_FOUND:
    case G_DBUS_ERROR_IO_ERROR:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
    case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
    case G_DBUS_ERROR_SPAWN_FILE_INVALID:
    case G_DBUS_ERROR_SPAWN_NO_MEMORY:
        return true;
    default:
        return false;
    }
}

KeychainResult failure(const GError* error, const char* action) {
    const std::string detail = error && error->message ? error->message : "unknown error";
    std::int32_t status = KeychainStatus::internalComponent;
    std::string what = "the secret service reported an error";
    if (!error) {
        // A failure without an error: the service answered, but not as asked.
    } else if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        status = KeychainStatus::interactionNotAllowed;
        what = "the keyring is locked";
    } else if (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED) {
        status = KeychainStatus::userCanceled;
        what = "the request was cancelled";
    } else if (error->domain == G_DBUS_ERROR &&
               (error->code == G_DBUS_ERROR_ACCESS_DENIED || error->code == G_DBUS_ERROR_AUTH_FAILED)) {
        status = KeychainStatus::authFailed;
        what = "access was denied";
    } else if (isUnreachable(error)) {
        status = KeychainStatus::notAvailable;
        what = "no secret service is available";
    }
    return KeychainResult{status, std::string("The keychain item could not be ") + action + ": " + what +
                                      " (" + detail + ")."};
}

// One conversation with the secret service, with a main context of its own for the calls'
// replies, released when the session ends. The proxy is made afresh each time (never libsecret's
// process-wide cached one), so a secret service or bus that went away is looked for anew.
class Session {
public:
    Session() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }

    ~Session() {
        service_.reset();
        // Let the bus connection deliver what it still owes this context.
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
        service_.reset(
            secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, &rawError));
        if (!service_)
            return ErrorPointer(rawError);
        // The bus going away must end this conversation, never the program.
        g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service_.get())), FALSE);
        return nullptr;
    }

    SecretService* service() const { return service_.get(); }

private:
    GMainContext* context_;
    ObjectPointer<SecretService> service_;
};

HashTablePointer attributesOf(const std::string& service, const std::string& account) {
    return HashTablePointer(secret_attributes_build(genericPasswordSchema(), "service", service.c_str(),
                                                    "account", account.c_str(), nullptr));
}

struct ItemListDeleter {
    void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListDeleter>;

// Looks the item up within an open session. Locked items are searched as well and the service is
// asked to unlock them (it may prompt the user): an item that stays locked is a keychain that
// cannot be read, never a missing item.
KeychainLookup lookup(Session& session, const std::string& service, const std::string& account) {
    GError* rawError = nullptr;
    const auto attributes = attributesOf(service, account);
    ItemList items(secret_service_search_sync(
        session.service(), genericPasswordSchema(), attributes.get(),
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK), nullptr, &rawError));
    ErrorPointer error(rawError);
    if (error)
        return {failure(error.get(), "read"), std::nullopt};
    if (!items)
        return {KeychainResult{KeychainStatus::itemNotFound, "The keychain item could not be found."},
                std::nullopt};
    // The secret is asked of the service itself, which refuses it while the item is locked.
    auto* item = static_cast<SecretItem*>(items->data);
    if (!secret_item_load_secret_sync(item, nullptr, &rawError)) {
        error.reset(rawError);
        return {failure(error.get(), "read"), std::nullopt};
    }
    ValuePointer value(secret_item_get_secret(item));
    if (!value)
        return {KeychainResult{KeychainStatus::interactionNotAllowed,
                               "The keychain item could not be read: the keyring is locked and was not "
                               "unlocked."},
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
