#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvella::host {

// A typed preference value kept in the user defaults.
using DefaultsValue = std::variant<bool, std::int64_t, double, std::string, std::vector<std::string>>;

// The user's preferences that are not settings rows (language, appearance, hot keys, menu bar).
// A read of a key that holds a value of another type gives no value.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<DefaultsValue> value(const std::string& key) const = 0;
    virtual void set(const std::string& key, const DefaultsValue& value) = 0;
    virtual void remove(const std::string& key) = 0;

    std::optional<std::string> string(const std::string& key) const;
    std::optional<std::int64_t> integer(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    std::optional<double> number(const std::string& key) const;
    std::optional<std::vector<std::string>> stringList(const std::string& key) const;
};

} // namespace corvella::host
