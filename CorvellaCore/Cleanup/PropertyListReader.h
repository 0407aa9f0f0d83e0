#pragma once

#include "CorvellaCore/Domain/PropertyValue.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corvella::PropertyListReader {

// Larger texts are not read: no property list an application bundle or a job carries comes near.
inline constexpr std::size_t maximumBytes = 8 * 1024 * 1024;
// Lists nested deeper are refused rather than followed.
inline constexpr int maximumDepth = 256;
// A binary list may share one object between many containers, each use a value of its own: one
// that stands for more values than this is refused before any of them is made.
inline constexpr std::size_t maximumValues = 100'000;
// An XML list with more arrays and dictionaries than this is refused before it is parsed (they
// bound its nesting, which the library follows on its own stack).
inline constexpr std::size_t maximumXmlContainers = 10'000;

// A list read, or why it was not: `value` is absent exactly when `refusal` says why (in English,
// for the log).
struct Reading {
    std::optional<PropertyValue> value;
    std::string refusal;
};

// Reads a property list in the XML or binary form. Dates become seconds since 1970 (floating
// point), unique ids unsigned numbers. Content the property-list library cannot take safely is
// refused before it is handed over: a string holding a NUL character, nesting deeper than
// `maximumDepth`, a binary list standing for more than `maximumValues` values or referring to
// itself, an XML list with more than `maximumXmlContainers` arrays and dictionaries.
Reading read(std::string_view bytes);

// The value of a property list; none when it cannot be read.
std::optional<PropertyValue> parse(std::string_view bytes);

// The top-level dictionary of a property list; none when it cannot be read or is not one.
std::optional<PropertyValue::Dictionary> dictionary(std::string_view bytes);

} // namespace corvella::PropertyListReader
