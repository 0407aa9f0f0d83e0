#include "Host/Linux/DBus/LinuxDesktopKeyring.h"

#include "Host/Linux/DBus/GioBus.h"
#include "Host/Linux/DBus/LinuxKWallet.h"
#include "Host/Linux/DBus/LinuxKeychain.h"

#include <optional>
#include <thread>

namespace corvella::host {

namespace {

using gio::ErrorPointer;
using gio::ObjectPointer;
using gio::VariantPointer;

constexpr const char* walletServiceName = "org.kde.kwalletd5";
constexpr const char* secretServiceName = "org.freedesktop.secrets";
constexpr int busCallLimit = 25'000;

VariantPointer callBus(GDBusConnection* bus, const char* method, GVariant* arguments, const char* replyType,
                       ErrorPointer* error = nullptr) {
    GError* rawError = nullptr;
    VariantPointer reply(g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, arguments,
        G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, busCallLimit, nullptr, &rawError));
    if (error)
        error->reset(rawError);
    else if (rawError)
        g_error_free(rawError);
    return reply;
}

// The unique name that owns `name` now; none when nobody does. Asking never starts anything.
std::optional<std::string> ownerOf(GDBusConnection* bus, const char* name) {
    auto reply = callBus(bus, "GetNameOwner", g_variant_new("(s)", name), "(s)");
    if (!reply)
        return std::nullopt;
    const gchar* owner = nullptr;
    g_variant_get(reply.get(), "(&s)", &owner);
    return std::string(owner);
}

bool isActivatable(GDBusConnection* bus, const char* name) {
    auto reply = callBus(bus, "ListActivatableNames", nullptr, "(as)");
    if (!reply)
        return false;
    GVariantIter* names = nullptr;
    g_variant_get(reply.get(), "(as)", &names);
    bool found = false;
    const gchar* each = nullptr;
    while (g_variant_iter_loop(names, "&s", &each))
        found = found || g_strcmp0(each, name) == 0;
    g_variant_iter_free(names);
    return found;
}

// Whether the KDE Wallet service at `owner` serves the Secret Service on its own connection. It does
// so whether or not it holds the Secret Service's well-known name, which another keyring may have
// taken first (the desktop portal starts the one whose Secret portal is installed).
bool servesSecretService(GDBusConnection* bus, const std::string& owner) {
    VariantPointer reply(g_dbus_connection_call_sync(
        bus, owner.c_str(), "/org/freedesktop/secrets", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, busCallLimit, nullptr, nullptr));
    return reply != nullptr;
}

Expected<LinuxDesktopKeyring::Route, KeychainStatus> kdeRoute(GDBusConnection* bus) {
    using Route = LinuxDesktopKeyring::Route;
    std::optional<std::string> wallet = ownerOf(bus, walletServiceName);
    bool started = false;
    if (!wallet && isActivatable(bus, walletServiceName)) {
        ErrorPointer error;
        callBus(bus, "StartServiceByName", g_variant_new("(su)", walletServiceName, 0u), "(u)", &error);
        wallet = ownerOf(bus, walletServiceName);
        started = true;
    }
    if (wallet) {
        // Its Secret Service comes up just after its own name, when it is turned on.
        bool served = servesSecretService(bus, *wallet);
        const auto until = std::chrono::steady_clock::now() + LinuxDesktopKeyring::secretServiceWait;
        while (started && !served && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            served = servesSecretService(bus, *wallet);
        }
        return Route{Route::Way::kdeWallet, *wallet, served};
    }
    const std::optional<std::string> secrets = ownerOf(bus, secretServiceName);
    if (secrets)
        return Route{Route::Way::secretService, *secrets};
    return KeychainFailure{
        KeychainStatus::notAvailable,
        "No keyring could be reached: KDE Wallet is not installed, and no secret service runs "
        "(none is started on KDE)."};
}

} // namespace

LinuxDesktopKeyring::LinuxDesktopKeyring(std::chrono::milliseconds promptTimeLimit,
                                         const char* currentDesktop)
    : promptTimeLimit_(promptTimeLimit), kind_(kindFor(currentDesktop)) {}

Expected<LinuxDesktopKeyring::Route, KeychainStatus> LinuxDesktopKeyring::route() const {
    if (kind_ != KeyringKind::kdeWallet)
        return Route{Route::Way::secretService, {}};
    ErrorPointer error;
    auto bus = gio::connectToSessionBus(error);
    if (!bus)
        return KeychainFailure{KeychainStatus::notAvailable,
                               std::string("No keyring could be reached: there is no session bus (") +
                                   (error && error->message ? error->message : "no reason given") + ")."};
    auto chosen = kdeRoute(bus.get());
    g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    return chosen;
}

// `call` with the keyring of the route: the Secret Service, or KDE Wallet's own interface, and on KDE
// the keychain of KDE Wallet's Secret Service where it serves one (else null), where items may have
// been kept before. When KDE Wallet answers that there is no such item, `older` decides (given that
// answer and the call made through the Secret Service) what to make of the items kept there.
template <class Call, class Older>
auto LinuxDesktopKeyring::through(const char* action, Call call, Older older) {
    using Answer = decltype(call(std::declval<Keychain&>(), nullptr));
    auto chosen = route();
    if (!chosen) {
        KeychainFailure failure = chosen.failure();
        failure.text = std::string("The keyring item could not be ") + action + ": " + failure.text;
        return Answer(failure);
    }
    LinuxKeychain secretService(promptTimeLimit_, {chosen->busName});
    if (chosen->way == Route::Way::secretService)
        return call(secretService, nullptr);
    LinuxKWallet wallet(chosen->busName, promptTimeLimit_);
    Keychain* const keptBefore = chosen->secretServiceToo ? &secretService : nullptr;
    Answer answer = call(wallet, keptBefore);
    if (!keptBefore || answer || answer.kind() != KeychainStatus::itemNotFound)
        return answer;
    return older(std::move(answer), [&] { return call(secretService, nullptr); });
}

Expected<SecretBytes, KeychainStatus> LinuxDesktopKeyring::copyGenericPassword(const std::string& service,
                                                                               const std::string& account) {
    // A key kept through KDE Wallet's Secret Service before is still the key.
    return through(
        "read", [&](Keychain& keychain, Keychain*) { return keychain.copyGenericPassword(service, account); },
        [](auto, auto throughSecretService) { return throughSecretService(); });
}

Expected<std::string, KeychainStatus> LinuxDesktopKeyring::addGenericPassword(const std::string& service,
                                                                              const std::string& account,
                                                                              const SecretBytes& data) {
    // New items go to KDE Wallet's own interface, never beside one kept through its Secret Service.
    return through(
        "added",
        [&](Keychain& keychain, Keychain* keptBefore) -> Expected<std::string, KeychainStatus> {
            // KDE Wallet's own interface refuses a duplicate of its own entry itself.
            if (keptBefore) {
                if (auto kept = keptBefore->copyGenericPassword(service, account))
                    return KeychainFailure{KeychainStatus::duplicateItem, "The keyring item already exists."};
                else if (kept.kind() != KeychainStatus::itemNotFound)
                    return kept.failure();
            }
            return keychain.addGenericPassword(service, account, data);
        },
        [](auto answer, auto) { return answer; });
}

Done<KeychainStatus> LinuxDesktopKeyring::deleteGenericPassword(const std::string& service,
                                                                const std::string& account) {
    return through(
        "deleted",
        [&](Keychain& keychain, Keychain*) { return keychain.deleteGenericPassword(service, account); },
        [](auto, auto throughSecretService) { return throughSecretService(); });
}

} // namespace corvella::host
