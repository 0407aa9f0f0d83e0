/*
 * Holds the items in a map keyed by service and account, with one mutex over the items, the
 * scripted failures and the request record. Each of the three keychain operations records its
 * request first, then checks its scripted failure, and only then looks at the items. Refused calls
 * therefore appear in `requests` too. The direct accessors take the same lock but skip the record
 * and the failures.
 */
#include "Host/Simulated/SimulatedKeychain.h"

namespace corvella::host {

// Takes no lock, since the operations call it while they hold `mutex_`, which is not recursive.
KeychainFailure SimulatedKeychain::failure(KeychainStatus status) {
    return {status, "The keyring failed (status " + std::to_string(static_cast<std::int32_t>(status)) + ")."};
}

Expected<SecretBytes, KeychainStatus> SimulatedKeychain::copyGenericPassword(const std::string& service,
                                                                             const std::string& account) {
    std::lock_guard lock(mutex_);
    requests_.push_back({Operation::copy, service, account});
    if (copyFailure_)
        return failure(*copyFailure_);
    const auto it = items_.find({service, account});
    if (it == items_.end())
        return KeychainFailure{KeychainStatus::itemNotFound, "The keyring item could not be found."};
    // The result is built before the lock is released, so it does not depend on the stored item
    // afterwards.
    return it->second;
}

Expected<std::string, KeychainStatus> SimulatedKeychain::addGenericPassword(const std::string& service,
                                                                            const std::string& account,
                                                                            const SecretBytes& data) {
    std::lock_guard lock(mutex_);
    requests_.push_back({Operation::add, service, account});
    if (addFailure_)
        return failure(*addFailure_);
    // `try_emplace` leaves an existing item as it was: adding A and then B under the same service
    // and account keeps A and reports a duplicate.
    if (!items_.try_emplace({service, account}, data).second)
        return KeychainFailure{KeychainStatus::duplicateItem, "The keyring item already exists."};
    return std::string();
}

Done<KeychainStatus> SimulatedKeychain::deleteGenericPassword(const std::string& service,
                                                              const std::string& account) {
    std::lock_guard lock(mutex_);
    requests_.push_back({Operation::remove, service, account});
    if (deleteFailure_)
        return failure(*deleteFailure_);
    // `erase` returns how many items went, here 0 or 1 because the keys are unique.
    if (items_.erase({service, account}) == 0)
        return KeychainFailure{KeychainStatus::itemNotFound, "The keyring item could not be found."};
    return done;
}

std::optional<SecretBytes> SimulatedKeychain::item(const std::string& service,
                                                   const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = items_.find({service, account});
    if (it == items_.end())
        return std::nullopt;
    return it->second;
}

void SimulatedKeychain::setItem(const std::string& service, const std::string& account, SecretBytes data) {
    std::lock_guard lock(mutex_);
    // Unlike `addGenericPassword`, this replaces an item that is already there.
    items_.insert_or_assign({service, account}, std::move(data));
}

std::size_t SimulatedKeychain::itemCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void SimulatedKeychain::failCopy(std::optional<KeychainStatus> status) {
    std::lock_guard lock(mutex_);
    // Stays in force for every later copy until it is set to an empty optional; it is not used up
    // by one failure.
    copyFailure_ = status;
}

void SimulatedKeychain::failAdd(std::optional<KeychainStatus> status) {
    std::lock_guard lock(mutex_);
    addFailure_ = status;
}

void SimulatedKeychain::failDelete(std::optional<KeychainStatus> status) {
    std::lock_guard lock(mutex_);
    deleteFailure_ = status;
}

std::vector<SimulatedKeychain::Request> SimulatedKeychain::requests() const {
    std::lock_guard lock(mutex_);
    // A snapshot: requests made later do not show up in it.
    return requests_;
}

} // namespace corvella::host
