/*
 * Holds one mutex for the whole of each call on the map, so a reader on another thread sees a
 * write either complete or not at all.
 */
#include "Host/Simulated/SimulatedUserDefaults.h"

namespace corvella::host {

std::optional<DefaultsValue> SimulatedUserDefaults::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

void SimulatedUserDefaults::set(const std::string& key, const DefaultsValue& value) {
    std::lock_guard lock(mutex_);
    // Adds the key or replaces its earlier value.
    values_[key] = value;
}

void SimulatedUserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    // Removing a key that is not there does nothing.
    values_.erase(key);
}

std::map<std::string, DefaultsValue> SimulatedUserDefaults::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

} // namespace corvella::host
