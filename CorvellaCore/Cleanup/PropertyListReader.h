#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace corvella::PropertyListReader {

// Larger texts are not read: no property list an application bundle or a job carries comes near.
inline constexpr std::size_t maximumBytes = 8 * 1024 * 1024;

// The value of a property list in the XML or binary form; none when it cannot be read. Dates
// become seconds since 1970 (floating point), unique ids unsigned numbers.
std::optional<PropertyValue> parse(std::string_view bytes);

// The top-level dictionary of a property list; none when it cannot be read or is not one.
std::optional<PropertyValue::Dictionary> dictionary(std::string_view bytes);

} // namespace corvella::PropertyListReader
