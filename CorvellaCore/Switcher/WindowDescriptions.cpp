/*
 * Reads the window server's untyped window descriptions into typed records and number sets. The
 * three public functions share one pattern: anything but a list gives an empty result, and a
 * description that fails a check is skipped without affecting the rest. The small helpers each
 * read one property and report a missing or unusable value in their return value, so the loops
 * need no error handling of their own.
 */
#include "CorvellaCore/Switcher/WindowDescriptions.h"

#include "CorvellaCore/Domain/WindowProperties.h"

#include <limits>
#include <optional>

namespace corvella::WindowDescriptions {

namespace {

std::optional<std::uint32_t> windowNumber(const PropertyValue& window) {
    const PropertyValue* number = window.find(WindowProperty::number);
    const std::optional<std::int64_t> value = number ? number->integerValue() : std::nullopt;
    // The range is checked on the 64-bit value before the cast, which would otherwise wrap:
    // 4294967296 would become window 0.
    if (!value || *value < 0 || *value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::int32_t> ownerPid(const PropertyValue& window) {
    const PropertyValue* owner = window.find(WindowProperty::ownerPid);
    const std::optional<std::int64_t> value = owner ? owner->integerValue() : std::nullopt;
    // Process ids are signed, so the check covers both ends of the 32-bit range and lets negative
    // values through.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

// A window without a layer is not taken for layer 0, so it is left out.
bool isNormalLayer(const PropertyValue& window) {
    const PropertyValue* layer = window.find(WindowProperty::layer);
    const std::int64_t* value = layer ? layer->get<std::int64_t>() : nullptr;
    return value && *value == 0;
}

// The fallback of 0 lies below SwitcherList's minimum size, so a window without readable bounds
// still gets a record but no tile.
double boundsNumber(const PropertyValue* bounds, std::string_view key) {
    const PropertyValue* number = bounds ? bounds->find(key) : nullptr;
    return number ? number->doubleValue().value_or(0) : 0;
}

} // namespace

std::vector<WindowRecord> records(const PropertyValue& windowList, const std::unordered_set<std::int32_t>& owners) {
    std::vector<WindowRecord> result;
    const PropertyValue::Array* windows = windowList.array();
    if (!windows)
        return result;
    result.reserve(windows->size());
    for (const PropertyValue& window : *windows) {
        if (!isNormalLayer(window))
            continue;
        const std::optional<std::int32_t> pid = ownerPid(window);
        if (!pid || !owners.contains(*pid))
            continue;
        const std::optional<std::uint32_t> number = windowNumber(window);
        if (!number)
            continue;
        const PropertyValue* name = window.find(WindowProperty::name);
        const std::string* title = name ? name->text() : nullptr;
        const PropertyValue* bounds = window.find(WindowProperty::bounds);
        // Bounds of another kind are treated like missing ones, which makes both sides 0 and keeps
        // the window in the list.
        if (bounds && !bounds->dictionary())
            bounds = nullptr;
        // The desktops are not part of this list. SwitcherList::make skips windows without any, so
        // `spaces` has to be filled in before the records go there.
        result.push_back({
            .windowID = *number,
            .pid = *pid,
            .title = title ? *title : std::string(),
            .size = {boundsNumber(bounds, WindowProperty::boundsWidth),
                     boundsNumber(bounds, WindowProperty::boundsHeight)},
            .spaces = {},
        });
    }
    return result;
}

std::vector<std::uint32_t> windowsOf(const PropertyValue& windowList, std::int32_t pid) {
    std::vector<std::uint32_t> result;
    const PropertyValue::Array* windows = windowList.array();
    if (!windows)
        return result;
    for (const PropertyValue& window : *windows) {
        // An unreadable owner gives an empty optional, which is unequal to every process id, so
        // that window is skipped as well.
        if (!isNormalLayer(window) || ownerPid(window) != pid)
            continue;
        if (const std::optional<std::uint32_t> number = windowNumber(window))
            result.push_back(*number);
    }
    return result;
}

// Looks at neither layer nor owner, so the set can hold numbers that records leaves out. A window
// whose flag is missing or not a boolean counts as off screen.
std::unordered_set<std::uint32_t> onScreen(const PropertyValue& windowList) {
    std::unordered_set<std::uint32_t> result;
    const PropertyValue::Array* windows = windowList.array();
    if (!windows)
        return result;
    for (const PropertyValue& window : *windows) {
        const PropertyValue* flag = window.find(WindowProperty::isOnScreen);
        const bool* isOn = flag ? flag->boolean() : nullptr;
        if (!isOn || !*isOn)
            continue;
        if (const std::optional<std::uint32_t> number = windowNumber(window))
            result.insert(*number);
    }
    return result;
}

} // namespace corvella::WindowDescriptions
