/*
 * Keeps secrets in KDE Wallet over D-Bus, with the service as the wallet folder and the account as
 * the entry's key. Reading, adding and deleting each build a Conversation for that one call: it
 * connects, checks that the wallet exists, opens it, looks for the entry and then acts on it. The
 * order matters, because the entry methods use the handle that open() sets without checking it.
 * Failures travel back as values worded with the conversation's action, and its destructor closes
 * the handle and the connection on every return path.
 */
#include "Host/Linux/DBus/LinuxKWallet.h"

#include "Host/Linux/DBus/GioBus.h"

#include <optional>
#include <utility>
#include <vector>

namespace corvella::host {

namespace {

using gio::ErrorPointer;
using gio::ObjectPointer;
using gio::VariantPointer;

constexpr const char* objectPath = "/modules/kwalletd5";
constexpr const char* interfaceName = "org.kde.KWallet";
// The wallet service's entry type of binary data.
constexpr gint32 streamEntry = 2;
// Calls that never wait on the user.
constexpr int quickCallLimit = 25'000;

std::string actionText(const char* action) {
    return std::string("The wallet entry could not be ") + action;
}

KeychainFailure unreachable(const char* action, const GError* error) {
    return {KeychainStatus::notAvailable, actionText(action) + ": KDE Wallet could not be reached (" +
                                              (error && error->message ? error->message : "no reason given") +
                                              ")."};
}

// One conversation with the wallet service over a connection of its own, closed at the end: the
// handle it opened is let go with it.
class Conversation {
public:
    Conversation(const std::string& busName, std::chrono::milliseconds promptTimeLimit, const char* action)
        : busName_(busName), promptTimeLimit_(promptTimeLimit), action_(action) {}

    // The handle is closed over connection_, so that must come before the connection itself is
    // closed. When connecting or opening failed there is no handle and no close is sent. The
    // result is dropped, since a destructor has nobody to report it to.
    ~Conversation() {
        if (connection_ && handle_)
            static_cast<void>(
                call("close", g_variant_new("(ibs)", *handle_, FALSE, LinuxKWallet::applicationName), "(i)"));
        if (connection_)
            g_dbus_connection_close_sync(connection_.get(), nullptr, nullptr);
    }

    // A copy would close the same handle a second time.
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    // Must succeed before any other method is used: it sets connection_, which every call goes
    // through, and wallet_, which walletExists() and open() need.
    Done<KeychainStatus> connect() {
        ErrorPointer error;
        connection_ = gio::connectToSessionBus(error);
        if (!connection_)
            return unreachable(action_, error.get());
        auto enabled = call("isEnabled", nullptr, "(b)");
        if (!enabled)
            return enabled.failure();
        gboolean on = FALSE;
        g_variant_get(enabled->get(), "(b)", &on);
        if (!on)
            return KeychainFailure{KeychainStatus::notAvailable,
                                   actionText(action_) + ": KDE Wallet is turned off."};
        auto local = call("localWallet", nullptr, "(s)");
        if (!local)
            return local.failure();
        // The format "&s" borrows the text from the reply, so it is copied into wallet_ while
        // `local` still holds that reply.
        const gchar* name = nullptr;
        g_variant_get(local->get(), "(&s)", &name);
        wallet_ = name ? name : "";
        if (wallet_.empty())
            return KeychainFailure{KeychainStatus::internalComponent,
                                   actionText(action_) + ": KDE Wallet names no local wallet."};
        return done;
    }

    const std::string& wallet() const { return wallet_; }

    // Whether the local wallet exists at all.
    Expected<bool, KeychainStatus> walletExists() {
        auto listed = call("wallets", nullptr, "(as)");
        if (!listed)
            return listed.failure();
        GVariantIter* names = nullptr;
        g_variant_get(listed->get(), "(as)", &names);
        bool found = false;
        const gchar* name = nullptr;
        while (g_variant_iter_loop(names, "&s", &name))
            found = found || wallet_ == name;
        g_variant_iter_free(names);
        return found;
    }

    // Opens the local wallet: the service asks for its password when it is closed, and has the user
    // make it when it does not exist.
    Done<KeychainStatus> open() {
        // This call may wait on the user, so it gets the prompt time limit instead of
        // quickCallLimit. The "x" in the format takes a 64-bit argument, so the zero must be a
        // gint64; a plain 0 would be passed in the wrong size.
        auto opened =
            call("open", g_variant_new("(sxs)", wallet_.c_str(), gint64{0}, LinuxKWallet::applicationName),
                 "(i)", static_cast<int>(promptTimeLimit_.count()));
        if (!opened) {
            // call() reports a timeout as notAvailable, like other transport errors. timedOut_
            // lets this one be told apart as a prompt nobody answered. The text uses whole
            // seconds, so a limit of 1500 ms reads as 1.
            if (timedOut_)
                return KeychainFailure{KeychainStatus::interactionNotAllowed,
                                       actionText(action_) + ": no answer came within " +
                                           std::to_string(promptTimeLimit_.count() / 1000) +
                                           " seconds (the wallet's password prompt left unanswered)."};
            return opened.failure();
        }
        gint32 handle = -1;
        g_variant_get(opened->get(), "(i)", &handle);
        // A negative handle is a refusal. handle_ is set only after this check, so the destructor
        // never tries to close a wallet that did not open.
        if (handle < 0)
            return KeychainFailure{KeychainStatus::userCanceled,
                                   actionText(action_) + ": the wallet \"" + wallet_ +
                                       "\" stayed closed (its prompt was dismissed, or the password refused; "
                                       "code " +
                                       std::to_string(handle) + ")."};
        handle_ = handle;
        return done;
    }

    // Connects and, where the local wallet exists, opens it: whether it holds the entry. Without a
    // wallet there is no entry; none is made to find that out.
    Expected<bool, KeychainStatus> findEntry(const std::string& folder, const std::string& key) {
        if (auto connected = connect(); !connected)
            return connected.failure();
        auto exists = walletExists();
        if (!exists)
            return exists.failure();
        if (!*exists)
            return false;
        // From here on the user may be prompted; the steps before it use only quick calls.
        if (auto opened = open(); !opened)
            return opened.failure();
        return hasEntry(folder, key);
    }

    // Needs a successful open() first, since it dereferences handle_. The same holds for
    // readEntry, writeEntry and removeEntry.
    Expected<bool, KeychainStatus> hasEntry(const std::string& folder, const std::string& key) {
        auto found = call(
            "hasEntry",
            g_variant_new("(isss)", *handle_, folder.c_str(), key.c_str(), LinuxKWallet::applicationName),
            "(b)");
        if (!found)
            return found.failure();
        gboolean has = FALSE;
        g_variant_get(found->get(), "(b)", &has);
        return has != FALSE;
    }

    Expected<SecretBytes, KeychainStatus> readEntry(const std::string& folder, const std::string& key) {
        auto read = call(
            "readEntry",
            g_variant_new("(isss)", *handle_, folder.c_str(), key.c_str(), LinuxKWallet::applicationName),
            "(ay)");
        if (!read)
            return read.failure();
        // The data pointer belongs to `bytes`, which must therefore live until the result is
        // built. The element size of 1 makes `length` a count of bytes, and an empty entry gives
        // an empty result, not a failure.
        VariantPointer bytes(g_variant_get_child_value(read->get(), 0));
        gsize length = 0;
        const auto* data =
            static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes.get(), &length, 1));
        return SecretBytes(std::span(data, length));
    }

    Done<KeychainStatus> writeEntry(const std::string& folder, const std::string& key,
                                    const SecretBytes& data) {
        // The new array has a floating reference, which "@ay" hands to the argument tuple, so
        // nothing is freed here.
        GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, data.data(), data.size(), 1);
        auto written = call("writeEntry",
                            g_variant_new("(iss@ayis)", *handle_, folder.c_str(), key.c_str(), value,
                                          streamEntry, LinuxKWallet::applicationName),
                            "(i)");
        // The wallet is synced only after the service accepted the entry, and success means that
        // both calls worked.
        if (auto stored = codeOf(written); !stored)
            return stored;
        return sync();
    }

    Done<KeychainStatus> removeEntry(const std::string& folder, const std::string& key) {
        auto removed = call(
            "removeEntry",
            g_variant_new("(isss)", *handle_, folder.c_str(), key.c_str(), LinuxKWallet::applicationName),
            "(i)");
        if (auto gone = codeOf(removed); !gone)
            return gone;
        return sync();
    }

private:
    // Has the service write the wallet to disk now, rather than at its next timed save, which a
    // service ended before then would never make.
    Done<KeychainStatus> sync() {
        auto synced = call("sync", g_variant_new("(is)", *handle_, LinuxKWallet::applicationName), "()");
        if (!synced)
            return synced.failure();
        return done;
    }

    // Takes over a floating `arguments`, so callers do not release it. A reply of another type
    // than `replyType` comes back as an error, which is why callers can unpack a reply with a
    // fixed format. The bus is told not to start a service, so an owner that has gone makes the
    // call fail.
    Expected<VariantPointer, KeychainStatus> call(const char* method, GVariant* arguments,
                                                  const char* replyType, int timeLimit = quickCallLimit) {
        GError* rawError = nullptr;
        VariantPointer reply(g_dbus_connection_call_sync(
            connection_.get(), busName_.c_str(), objectPath, interfaceName, method, arguments,
            G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START, timeLimit, nullptr, &rawError));
        ErrorPointer error(rawError);
        if (reply)
            return reply;
        if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            timedOut_ = true;
        // Sorts transport trouble from the service's own refusals. A service that left the bus
        // gives notAvailable, while an error raised by the method itself gives internalComponent.
        if (error &&
            (error->domain == G_IO_ERROR ||
             (error->domain == G_DBUS_ERROR &&
              (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
               error->code == G_DBUS_ERROR_DISCONNECTED || error->code == G_DBUS_ERROR_NO_REPLY))))
            return unreachable(action_, error.get());
        return KeychainFailure{KeychainStatus::internalComponent,
                               actionText(action_) + ": KDE Wallet answered " + method + " with an error (" +
                                   (error && error->message ? error->message : "no reason given") + ")."};
    }

    // A write or removal answers 0 when done.
    Done<KeychainStatus> codeOf(const Expected<VariantPointer, KeychainStatus>& answer) const {
        if (!answer)
            return answer.failure();
        // Starts as a failure code, so only a 0 read from the reply counts as done.
        gint32 code = -1;
        g_variant_get(answer->get(), "(i)", &code);
        if (code != 0)
            return KeychainFailure{KeychainStatus::internalComponent, actionText(action_) +
                                                                          ": KDE Wallet answered with code " +
                                                                          std::to_string(code) + "."};
        return done;
    }

    const std::string busName_;
    const std::chrono::milliseconds promptTimeLimit_;
    // Only the pointer is kept, so the text must outlive the conversation; the callers below pass
    // string literals.
    const char* const action_;
    ObjectPointer<GDBusConnection> connection_;
    std::string wallet_;
    // Empty until open() succeeds, and then zero or greater.
    std::optional<gint32> handle_;
    bool timedOut_ = false;
};

// The kind matters beyond the text: on itemNotFound, LinuxDesktopKeyring goes on to look in the
// wallet's Secret Service where it serves one.
KeychainFailure notFound() {
    return {KeychainStatus::itemNotFound, "The wallet entry could not be found."};
}

} // namespace

LinuxKWallet::LinuxKWallet(std::string busName, std::chrono::milliseconds promptTimeLimit)
    : busName_(std::move(busName)), promptTimeLimit_(promptTimeLimit) {}

Expected<SecretBytes, KeychainStatus> LinuxKWallet::copyGenericPassword(const std::string& service,
                                                                        const std::string& account) {
    Conversation wallet(busName_, promptTimeLimit_, "read");
    auto found = wallet.findEntry(service, account);
    // Two different results are checked here: a failure means the question could not be answered,
    // while a false value means there is no such entry.
    if (!found)
        return found.failure();
    if (!*found)
        return notFound();
    return wallet.readEntry(service, account);
}

Expected<std::string, KeychainStatus> LinuxKWallet::addGenericPassword(const std::string& service,
                                                                       const std::string& account,
                                                                       const SecretBytes& data) {
    // Goes through the steps itself instead of using findEntry(), which stops when there is no
    // wallet; adding lets open() have one made.
    Conversation wallet(busName_, promptTimeLimit_, "added");
    if (auto connected = wallet.connect(); !connected)
        return connected.failure();
    // Must be asked before open(), which may make the wallet. Asked afterwards, it could no longer
    // tell a new wallet from an old one, and both the failure kind and the closing note depend on
    // that.
    auto existed = wallet.walletExists();
    if (!existed)
        return existed.failure();
    if (auto opened = wallet.open(); !opened) {
        if (*existed)
            return opened.failure();
        // A dismissed prompt means something else when there was no wallet. With a handle of -1,
        // open() reports userCanceled; that stands for an existing wallet but becomes
        // noDefaultKeychain here. Other failures, such as a timeout, keep their kind.
        KeychainFailure failure = opened.failure();
        if (failure.kind == KeychainStatus::userCanceled)
            failure = {KeychainStatus::noDefaultKeychain,
                       actionText("added") + ": there is no KDE wallet, and none was made (its assistant was "
                                             "dismissed)."};
        return failure;
    }
    // Adding never replaces an entry.
    auto has = wallet.hasEntry(service, account);
    if (!has)
        return has.failure();
    if (*has)
        return KeychainFailure{KeychainStatus::duplicateItem, "The wallet entry already exists."};
    if (auto written = wallet.writeEntry(service, account, data); !written)
        return written.failure();
    // The returned text is a note on what happened beyond the request, so an entry added to an
    // existing wallet returns an empty string.
    if (!*existed)
        return "The KDE wallet \"" + wallet.wallet() +
               "\" was made (the user chose its password) and the entry "
               "added to it.";
    return std::string();
}

Done<KeychainStatus> LinuxKWallet::deleteGenericPassword(const std::string& service,
                                                         const std::string& account) {
    Conversation wallet(busName_, promptTimeLimit_, "deleted");
    auto found = wallet.findEntry(service, account);
    if (!found)
        return found.failure();
    // Deleting an entry that is not there is reported as itemNotFound, not as success, and
    // removeEntry is not called.
    if (!*found)
        return notFound();
    return wallet.removeEntry(service, account);
}

} // namespace corvella::host
