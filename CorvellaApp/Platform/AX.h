#pragma once

#include "Host/Accessibility.h"

#include <optional>
#include <string>
#include <vector>

namespace corvella {

// The accessibility queries several features share.
namespace AX {

// One attribute of `element` read as a `T` (bool, AXElement, std::string, a list of elements, an
// address...); absent on any error and when the value is of another type.
template <typename T>
std::optional<T> value(host::Accessibility& ax, const host::AXElement& element,
                       const std::string& attribute) {
    const auto result = ax.copyAttributeValue(element, attribute);
    if (!result)
        return std::nullopt;
    if (const T* typed = std::get_if<T>(&*result))
        return *typed;
    return std::nullopt;
}

// The process's standard windows that are neither minimized nor full screen, in the application's order.
std::vector<host::AXElement> visibleWindows(host::Accessibility& ax, std::int32_t pid);

} // namespace AX

} // namespace corvella
