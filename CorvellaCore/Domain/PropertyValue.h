#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace corvella {

// One value of a property list as the operating system hands it over: a Boolean, a number (integer
// or floating point), a text, raw data, a list or a dictionary with text keys. Booleans are not
// numbers, as in the system's own property lists.
class PropertyValue {
public:
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PropertyValue>;
    using Dictionary = std::map<std::string, PropertyValue, std::less<>>;
    using Storage = std::variant<bool, std::int64_t, double, std::string, Data, Array, Dictionary>;

    PropertyValue() : storage_(Dictionary{}) {}
    PropertyValue(bool value) : storage_(value) {}
    PropertyValue(int value) : storage_(std::int64_t{value}) {}
    PropertyValue(std::int64_t value) : storage_(value) {}
    // An unsigned 64-bit number travels as the signed number with the same bits, as the system's
    // number objects keep it.
    PropertyValue(std::uint64_t value) : storage_(static_cast<std::int64_t>(value)) {}
    PropertyValue(double value) : storage_(value) {}
    PropertyValue(const char* value) : storage_(std::string(value)) {}
    PropertyValue(std::string value) : storage_(std::move(value)) {}
    PropertyValue(Data value) : storage_(std::move(value)) {}
    PropertyValue(Array value) : storage_(std::move(value)) {}
    PropertyValue(Dictionary value) : storage_(std::move(value)) {}

    const Storage& storage() const { return storage_; }

    template <typename T> const T* get() const { return std::get_if<T>(&storage_); }
    const Array* array() const { return get<Array>(); }
    const Dictionary* dictionary() const { return get<Dictionary>(); }
    const std::string* text() const { return get<std::string>(); }
    const bool* boolean() const { return get<bool>(); }
    bool isNumber() const {
        return std::holds_alternative<std::int64_t>(storage_) || std::holds_alternative<double>(storage_);
    }

    // The number read as a signed 64-bit integer (a floating-point number is truncated towards
    // zero, and is absent when it does not fit); absent for anything that is not a number.
    std::optional<std::int64_t> integerValue() const;
    // The number read as an unsigned 64-bit integer: the same bits as the signed value.
    std::optional<std::uint64_t> unsignedValue() const;
    // The number read as a floating-point value.
    std::optional<double> doubleValue() const;
    // The value under `key` when this is a dictionary that has it.
    const PropertyValue* find(std::string_view key) const;

    bool operator==(const PropertyValue&) const = default;

private:
    Storage storage_;
};

} // namespace corvella
