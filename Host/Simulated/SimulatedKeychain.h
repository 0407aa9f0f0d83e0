#pragma once

#include "Host/Keychain.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvella::host {

// An in-memory keychain. Tests put items in, make any operation fail with a chosen status, and
// read back every request the program made.
class SimulatedKeychain final : public Keychain {
public:
    enum class Operation { copy, add, remove };
    struct Request {
        Operation operation;
        std::string service;
        std::string account;
        bool operator==(const Request&) const = default;
    };

    Expected<SecretBytes, KeychainStatus> copyGenericPassword(const std::string& service,
                                                              const std::string& account) override;
    Expected<std::string, KeychainStatus> addGenericPassword(const std::string& service,
                                                             const std::string& account,
                                                             const SecretBytes& data) override;
    Done<KeychainStatus> deleteGenericPassword(const std::string& service, const std::string& account) override;

    // Direct access to the items, bypassing the failures and the request record.
    std::optional<SecretBytes> item(const std::string& service, const std::string& account) const;
    void setItem(const std::string& service, const std::string& account, SecretBytes data);
    std::size_t itemCount() const;

    // While set, every call of that operation fails with this status (a locked keychain, a denied
    // access...) and changes nothing.
    void failCopy(std::optional<KeychainStatus> status);
    void failAdd(std::optional<KeychainStatus> status);
    void failDelete(std::optional<KeychainStatus> status);

    std::vector<Request> requests() const;

    KeyringKind kind() const override { return kind_; }
    // Whose keyring it stands for (the desktop's by default).
    void setKind(KeyringKind kind) { kind_ = kind; }

private:
    static KeychainFailure failure(KeychainStatus status);

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, SecretBytes> items_;
    std::optional<KeychainStatus> copyFailure_;
    std::optional<KeychainStatus> addFailure_;
    std::optional<KeychainStatus> deleteFailure_;
    std::vector<Request> requests_;
    KeyringKind kind_ = KeyringKind::desktopKeyring;
};

} // namespace corvella::host
