/*
 * Reads a property value as a number of the wanted type, or looks up a dictionary entry. The
 * readers test the stored alternative and convert only between numbers, so a Boolean or a text
 * such as "5" gives no value.
 */
#include "CorvellaCore/Domain/PropertyValue.h"

#include <cmath>

namespace corvella {

std::optional<std::int64_t> PropertyValue::integerValue() const {
    if (const auto* integer = get<std::int64_t>())
        return *integer;
    if (const auto* real = get<double>()) {
        const double truncated = std::trunc(*real);
        // 2^63 is exactly representable; every double below it and at or above -2^63 fits.
        if (!std::isfinite(truncated) || truncated >= 9223372036854775808.0 ||
            truncated < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(truncated);
    }
    return std::nullopt;
}

// Goes through the signed reading: -1 gives 18446744073709551615, while a floating-point 2^63
// gives no value.
std::optional<std::uint64_t> PropertyValue::unsignedValue() const {
    if (auto integer = integerValue())
        return static_cast<std::uint64_t>(*integer);
    return std::nullopt;
}

std::optional<double> PropertyValue::doubleValue() const {
    // Integers beyond 2^53 in magnitude may be rounded here.
    if (const auto* integer = get<std::int64_t>())
        return static_cast<double>(*integer);
    if (const auto* real = get<double>())
        return *real;
    return std::nullopt;
}

const PropertyValue* PropertyValue::find(std::string_view key) const {
    const auto* entries = dictionary();
    if (!entries)
        return nullptr;
    // The map's transparent comparison takes the string_view without building a string.
    const auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
}

} // namespace corvella
