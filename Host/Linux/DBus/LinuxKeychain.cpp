#include "Host/Linux/DBus/LinuxKeychain.h"

#include "Host/Linux/DBus/GioBus.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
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

using gio::ErrorPointer;
using gio::ObjectPointer;

struct ValueDeleter {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePointer = std::unique_ptr<SecretValue, ValueDeleter>;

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

std::string actionText(const char* action) {
    return std::string("The keyring item could not be ") + action;
}

// Cancels the calls of one conversation once its time is up, from a thread of its own: a call that
// waits on a prompt nobody answers would otherwise never come back.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit)
        : limit_(limit), cancellable_(g_cancellable_new()), watcher_([this] { watch(); }) {}

    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
        watcher_.join();
        g_object_unref(cancellable_);
    }

    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return cancellable_; }
    std::chrono::milliseconds limit() const { return limit_; }

    bool expired() const {
        std::lock_guard lock(mutex_);
        return expired_;
    }

private:
    void watch() {
        {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, limit_, [this] { return finished_; }))
                return;
            expired_ = true;
        }
        g_cancellable_cancel(cancellable_);
    }

    const std::chrono::milliseconds limit_;
    GCancellable* const cancellable_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool finished_ = false;
    bool expired_ = false;
    // Started last, once everything it reads is in place.
    std::thread watcher_;
};

// Sets SECRET_SERVICE_BUS_NAME to `name` for its lifetime (nothing when `name` is empty), and puts
// back what was there. The keyring helper makes one call at a time, so no other thread reads the
// environment meanwhile.
class BusNameOverride {
public:
    explicit BusNameOverride(const std::string& name) : active_(!name.empty()) {
        if (!active_)
            return;
        if (const char* old = g_getenv(variable))
            old_ = old;
        g_setenv(variable, name.c_str(), TRUE);
    }
    ~BusNameOverride() {
        if (!active_)
            return;
        if (old_)
            g_setenv(variable, old_->c_str(), TRUE);
        else
            g_unsetenv(variable);
    }
    BusNameOverride(const BusNameOverride&) = delete;
    BusNameOverride& operator=(const BusNameOverride&) = delete;

private:
    static constexpr const char* variable = "SECRET_SERVICE_BUS_NAME";
    const bool active_;
    std::optional<std::string> old_;
};

// How often a session is asked for when the service refused the key it came with.
constexpr int sessionAttempts = 4;

// One conversation with the secret service, with a main context of its own for the calls'
// replies, released when the session ends. The proxy is made afresh each time (never libsecret's
// process-wide cached one), so a secret service or bus that went away is looked for anew, and its
// collections are loaded with it.
class Session {
public:
    Session(std::chrono::milliseconds timeLimit, const std::string& busName)
        : busName_(busName), context_(g_main_context_new()), deadline_(timeLimit) {
        g_main_context_push_thread_default(context_);
    }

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

    // Connects to the session bus, makes the proxy of the secret service and loads its
    // collections; an error when there is no bus or no secret service on it.
    ErrorPointer open() {
        // A first call reaches the service, which the bus starts when it is activatable; only a
        // proxy made once it runs sees its collections.
        if (auto error = openProxy())
            return error;
        GError* rawError = nullptr;
        // KDE Wallet's Secret Service refuses a client key whose encoding came out shorter than its
        // full size, as now and then one does: a session asked for again comes with a new key.
        for (int attempt = 1; !secret_service_ensure_session_sync(service_.get(), cancellable(), &rawError);
             ++attempt) {
            const bool keyRefused =
                rawError && rawError->message &&
                std::string_view(rawError->message).find("public key") != std::string_view::npos;
            if (!keyRefused || attempt == sessionAttempts)
                return errorOrGeneric(rawError, "the secret service did not open a session");
            g_clear_error(&rawError);
        }
        if (auto error = openProxy())
            return error;
        GVariant* listed = g_dbus_proxy_get_cached_property(G_DBUS_PROXY(service_.get()), "Collections");
        if (!listed)
            return errorOrGeneric(nullptr, "the secret service does not list its collections");
        g_variant_unref(listed);
        if (!secret_service_load_collections_sync(service_.get(), cancellable(), &rawError))
            return errorOrGeneric(rawError, "the collections of the secret service could not be loaded");
        return nullptr;
    }

    SecretService* service() const { return service_.get(); }
    GCancellable* cancellable() const { return deadline_.cancellable(); }
    bool timedOut() const { return deadline_.expired(); }

    // What a failed call means, with the service's own words for the log.
    KeychainFailure failure(const GError* error, const char* action) const {
        const std::string detail = error && error->message ? error->message : "no reason given";
        KeychainStatus status = KeychainStatus::internalComponent;
        std::string what = "the secret service reported an error";
        if (deadline_.expired()) {
            status = KeychainStatus::interactionNotAllowed;
            what = "no answer came within " + std::to_string(deadline_.limit().count() / 1000) +
                   " seconds (an unlock prompt left unanswered, or a service that does not answer)";
        } else if (!error) {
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
        return KeychainFailure{status, actionText(action) + ": " + what + " (" + detail + ")."};
    }

private:
    ErrorPointer openProxy() {
        service_.reset();
        GError* rawError = nullptr;
        {
            // libsecret names the service's proxy from SECRET_SERVICE_BUS_NAME when it makes it,
            // whatever name it is given: the name asked for is set there for that moment.
            BusNameOverride name(busName_);
            service_.reset(secret_service_open_sync(SECRET_TYPE_SERVICE,
                                                    busName_.empty() ? nullptr : busName_.c_str(),
                                                    SECRET_SERVICE_NONE, cancellable(), &rawError));
        }
        if (!service_)
            return errorOrGeneric(rawError, "the secret service could not be opened");
        g_clear_error(&rawError);
        // The bus going away must end this conversation, never the program.
        g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service_.get())), FALSE);
        return nullptr;
    }

    static ErrorPointer errorOrGeneric(GError* error, const char* otherwise) {
        return ErrorPointer(error ? error
                                  : g_error_new_literal(G_DBUS_ERROR, G_DBUS_ERROR_FAILED, otherwise));
    }

    const std::string busName_;
    GMainContext* context_;
    Deadline deadline_;
    ObjectPointer<SecretService> service_;
};

HashTablePointer attributesOf(const std::string& service, const std::string& account) {
    return HashTablePointer(secret_attributes_build(genericPasswordSchema(), "service", service.c_str(),
                                                    "account", account.c_str(), nullptr));
}

struct ObjectListDeleter {
    void operator()(GList* objects) const { g_list_free_full(objects, g_object_unref); }
};
using ObjectList = std::unique_ptr<GList, ObjectListDeleter>;

KeychainFailure notFound() {
    return {KeychainStatus::itemNotFound, "The keyring item could not be found."};
}

// Asks the service to unlock `objects` (collections or items); it prompts the user. A failure
// when one of them stays locked: a dismissed prompt, or one left unanswered past the time limit.
Done<KeychainStatus> unlock(Session& session, GList* objects, const char* action) {
    const auto wanted = g_list_length(objects);
    GList* rawUnlocked = nullptr;
    GError* rawError = nullptr;
    const gint count = secret_service_unlock_sync(session.service(), objects, session.cancellable(),
                                                  &rawUnlocked, &rawError);
    ObjectList unlocked(rawUnlocked);
    ErrorPointer error(rawError);
    if (error || session.timedOut())
        return session.failure(error.get(), action);
    if (count < 0 || static_cast<guint>(count) < wanted)
        return KeychainFailure{KeychainStatus::userCanceled,
                               actionText(action) + ": the keyring is locked, and the prompt to unlock it was dismissed."};
    return done;
}

template <class T, gboolean (*isLocked)(T*)> GList* lockedOf(GList* objects) {
    GList* locked = nullptr;
    for (GList* it = objects; it; it = it->next) {
        if (isLocked(static_cast<T*>(it->data)))
            locked = g_list_prepend(locked, it->data);
    }
    return locked;
}

// Whether the service holds the item locked now. libsecret hands back the item objects it keeps
// for the loaded collections, whose "Locked" is the value read when they were loaded; after an
// unlock that value is stale until the service's change signal is handled, so the service itself
// is asked. An item whose state cannot be read counts as locked.
gboolean isItemLockedNow(SecretItem* item) {
    GVariant* answer = g_dbus_proxy_call_sync(G_DBUS_PROXY(item), "org.freedesktop.DBus.Properties.Get",
                                              g_variant_new("(ss)", "org.freedesktop.Secret.Item", "Locked"),
                                              G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!answer)
        return TRUE;
    GVariant* boxed = nullptr;
    g_variant_get(answer, "(v)", &boxed);
    const gboolean locked =
        boxed && g_variant_is_of_type(boxed, G_VARIANT_TYPE_BOOLEAN) ? g_variant_get_boolean(boxed) : TRUE;
    if (boxed)
        g_variant_unref(boxed);
    g_variant_unref(answer);
    return locked;
}

struct ListDeleter {
    void operator()(GList* list) const { g_list_free(list); }
};
// A list that borrows its objects from another.
using BorrowedList = std::unique_ptr<GList, ListDeleter>;

// The items of that service and account, unlocked. The service matches only items of unlocked
// collections, so an empty search means no such item only once no collection is locked: when
// nothing is found, the locked collections are unlocked (the user is asked) and the search is made
// again. Items found locked are unlocked the same way. Anything that stays locked is a failure,
// never a missing item.
//
// libsecret's own "unlock while searching" is not used: it ignores a dismissed prompt and then
// answers as if nothing had been found.
using Search = Expected<ObjectList, KeychainStatus>;

Search find(Session& session, const std::string& service, const std::string& account, const char* action) {
    const auto attributes = attributesOf(service, account);
    for (bool secondLook = false;; secondLook = true) {
        GError* rawError = nullptr;
        ObjectList items(secret_service_search_sync(session.service(), genericPasswordSchema(),
                                                    attributes.get(), SECRET_SEARCH_ALL,
                                                    session.cancellable(), &rawError));
        ErrorPointer error(rawError);
        if (error || session.timedOut())
            return session.failure(error.get(), action);
        BorrowedList lockedItems(lockedOf<SecretItem, isItemLockedNow>(items.get()));
        if (items && !lockedItems)
            return items;
        if (secondLook) {
            if (items)
                return KeychainFailure{KeychainStatus::interactionNotAllowed,
                                       actionText(action) + ": the keyring is locked and was not unlocked."};
            return notFound();
        }
        if (items) {
            if (auto unlocked = unlock(session, lockedItems.get(), action); !unlocked)
                return unlocked.failure();
            continue;
        }
        ObjectList collections(secret_service_get_collections(session.service()));
        BorrowedList lockedCollections(
            lockedOf<SecretCollection, secret_collection_get_locked>(collections.get()));
        if (!lockedCollections)
            return notFound();
        if (auto unlocked = unlock(session, lockedCollections.get(), action); !unlocked)
            return unlocked.failure();
    }
}

Expected<SecretBytes, KeychainStatus> lookup(Session& session, const std::string& service,
                                             const std::string& account) {
    Search search = find(session, service, account, "read");
    if (!search)
        return search.failure();
    auto* item = static_cast<SecretItem*>((*search)->data);
    const KeychainFailure stillLocked{KeychainStatus::interactionNotAllowed,
                                      actionText("read") + ": the keyring is locked and was not unlocked."};
    // The secret is asked of the service itself, which refuses it while the item is locked.
    GError* rawError = nullptr;
    if (!secret_item_load_secret_sync(item, session.cancellable(), &rawError)) {
        ErrorPointer error(rawError);
        return session.failure(error.get(), "read");
    }
    ValuePointer value(secret_item_get_secret(item));
    if (!value)
        return stillLocked;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return SecretBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes), length));
}

// The collection new items go to. When the service has none, it is asked to make one under the
// "default" alias: the service itself asks the user to choose the new keyring's password, which is
// what a fresh desktop does on the first use of its keyring. `made` tells whether that happened.
struct DefaultCollection {
    ObjectPointer<SecretCollection> collection;
    bool made = false;
};

Expected<DefaultCollection, KeychainStatus> defaultCollection(Session& session, const std::string& label) {
    GError* rawError = nullptr;
    ObjectPointer<SecretCollection> collection(
        secret_collection_for_alias_sync(session.service(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE,
                                         session.cancellable(), &rawError));
    ErrorPointer error(rawError);
    if (error)
        return session.failure(error.get(), "added");
    if (collection)
        return DefaultCollection{std::move(collection)};
    collection.reset(secret_collection_create_sync(session.service(), label.c_str(),
                                                   SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_CREATE_NONE,
                                                   session.cancellable(), &rawError));
    error.reset(rawError);
    if (collection)
        return DefaultCollection{std::move(collection), true};
    // A dismissed prompt reads as an error about the collection "/" that was never made.
    KeychainFailure result = session.failure(error.get(), "added");
    if (result.kind != KeychainStatus::notAvailable) {
        result.kind = KeychainStatus::noDefaultKeychain;
        result.text = actionText("added") +
                         ": there is no default keyring, and none was made (the prompt to create it was "
                         "dismissed or failed: " +
                         (error && error->message ? error->message : "no reason given") + ").";
    }
    return result;
}

} // namespace

Expected<SecretBytes, KeychainStatus> LinuxKeychain::copyGenericPassword(const std::string& service,
                                                                        const std::string& account) {
    Session session(promptTimeLimit_, target_.busName);
    if (auto error = session.open())
        return session.failure(error.get(), "read");
    return lookup(session, service, account);
}

Expected<std::string, KeychainStatus> LinuxKeychain::addGenericPassword(const std::string& service,
                                                                       const std::string& account,
                                                                       const SecretBytes& data) {
    Session session(promptTimeLimit_, target_.busName);
    if (auto error = session.open())
        return session.failure(error.get(), "added");

    // Look first, so adding never replaces an item, nor adds one beside an item it cannot see.
    const Search existing = find(session, service, account, "added");
    if (existing)
        return KeychainFailure{KeychainStatus::duplicateItem, "The keyring item already exists."};
    if (existing.kind() != KeychainStatus::itemNotFound)
        return existing.failure();

    auto target = defaultCollection(session, target_.newKeyringLabel);
    if (!target)
        return target.failure();

    ValuePointer value(secret_value_new(reinterpret_cast<const gchar*>(data.data()),
                                        static_cast<gssize>(data.size()), "application/octet-stream"));
    const std::string label = service + " (" + account + ")";
    const auto attributes = attributesOf(service, account);
    GError* rawError = nullptr;
    ObjectPointer<SecretItem> item(secret_item_create_sync(
        target->collection.get(), genericPasswordSchema(), attributes.get(), label.c_str(), value.get(),
        SECRET_ITEM_CREATE_NONE, session.cancellable(), &rawError));
    ErrorPointer error(rawError);
    if (!item)
        return session.failure(error.get(), "added");
    if (target->made)
        return "The default keyring \"" + target_.newKeyringLabel +
               "\" was made (the user chose its password) and the item added to it.";
    return std::string();
}

Done<KeychainStatus> LinuxKeychain::deleteGenericPassword(const std::string& service, const std::string& account) {
    Session session(promptTimeLimit_, target_.busName);
    if (auto error = session.open())
        return session.failure(error.get(), "deleted");
    const Search found = find(session, service, account, "deleted");
    if (!found)
        return found.failure();
    for (GList* it = found->get(); it; it = it->next) {
        GError* rawError = nullptr;
        if (!secret_item_delete_sync(static_cast<SecretItem*>(it->data), session.cancellable(), &rawError)) {
            ErrorPointer error(rawError);
            return session.failure(error.get(), "deleted");
        }
    }
    return done;
}

} // namespace corvella::host
