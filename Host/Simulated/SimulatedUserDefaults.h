/*
 * Declares a key-value store whose map and mutex belong together; snapshot returns the map by
 * value, so a caller can go through it without holding the lock.
 */
#pragma once

#include "Host/UserDefaults.h"

#include <map>
#include <mutex>

namespace corvella::host {

// User defaults in memory.
class SimulatedUserDefaults final : public UserDefaults {
public:
    std::optional<DefaultsValue> value(const std::string& key) const override;
    void set(const std::string& key, const DefaultsValue& value) override;
    void remove(const std::string& key) override;

    std::map<std::string, DefaultsValue> snapshot() const;

private:
    // Mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    std::map<std::string, DefaultsValue> values_;
};

} // namespace corvella::host
