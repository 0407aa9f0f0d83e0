/*
 * Builds the typed reads on the one virtual `value` lookup, so a caller cannot tell an unset key
 * from one holding another type.
 */
#include "Host/UserDefaults.h"

namespace corvella::host {

namespace {
template <typename T> std::optional<T> typed(const std::optional<DefaultsValue>& value) {
    // Checked first because `std::get` throws when the variant holds another alternative.
    if (value && std::holds_alternative<T>(*value))
        return std::get<T>(*value);
    return std::nullopt;
}
} // namespace

std::optional<std::string> UserDefaults::string(const std::string& key) const {
    return typed<std::string>(value(key));
}

std::optional<std::int64_t> UserDefaults::integer(const std::string& key) const {
    return typed<std::int64_t>(value(key));
}

std::optional<bool> UserDefaults::boolean(const std::string& key) const { return typed<bool>(value(key)); }

std::optional<double> UserDefaults::number(const std::string& key) const {
    auto stored = value(key);
    // A whole number counts as a number too: a stored integer 3 reads as 3.0, though beyond 2^53
    // it may be rounded. The reverse does not hold: `integer` gives nothing for a stored 3.0.
    if (stored && std::holds_alternative<std::int64_t>(*stored))
        return static_cast<double>(std::get<std::int64_t>(*stored));
    return typed<double>(stored);
}

std::optional<std::vector<std::string>> UserDefaults::stringList(const std::string& key) const {
    return typed<std::vector<std::string>>(value(key));
}

} // namespace corvella::host
