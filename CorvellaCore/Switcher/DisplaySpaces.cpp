/*
 * Turns the window server's property list of displays into one record per display. Structure is
 * judged strictly and content leniently: an element that is not a dictionary rejects the list that
 * holds it, while a missing or unreadable value drops only the display or desktop it belongs to.
 * The outer list is checked in full before parseDisplay reads any element, so the answer is either
 * absent or a list, possibly an empty one.
 */
#include "CorvellaCore/Switcher/DisplaySpaces.h"

namespace corvella {

namespace {

// The space type the window server gives a desktop that holds a full-screen application.
constexpr std::int64_t fullScreenSpaceType = 4;

std::optional<DisplaySpaces> parseDisplay(const PropertyValue& display) {
    const PropertyValue* identifier = display.find("Display Identifier");
    if (!identifier || !identifier->text())
        return std::nullopt;
    const PropertyValue* currentSpace = display.find("Current Space");
    const PropertyValue* currentId = currentSpace ? currentSpace->find("id64") : nullptr;
    // A number without a 64-bit value (not a number, infinite, far too large) is no identifier.
    const std::optional<std::uint64_t> current = currentId ? currentId->unsignedValue() : std::nullopt;
    if (!current)
        return std::nullopt;
    const PropertyValue* spaces = display.find("Spaces");
    if (!spaces || !spaces->array())
        return std::nullopt;
    // One entry of the wrong kind drops the whole display here, whereas a dictionary without a
    // usable id is merely skipped in the loop below.
    for (const PropertyValue& space : *spaces->array())
        if (!space.dictionary())
            return std::nullopt;

    DisplaySpaces result{*identifier->text(), *current, {}};
    for (const PropertyValue& space : *spaces->array()) {
        const PropertyValue* id = space.find("id64");
        const std::optional<std::uint64_t> value = id ? id->unsignedValue() : std::nullopt;
        if (!value)
            continue;
        const PropertyValue* type = space.find("type");
        // A type that is missing or has no integer value compares unequal to 4, so the desktop
        // counts as a normal one.
        const bool fullScreen = type && type->integerValue() == fullScreenSpaceType;
        result.spaces.push_back({*value, fullScreen});
    }
    return result;
}

} // namespace

std::optional<std::vector<DisplaySpaces>> DisplaySpaces::parse(const PropertyValue& answer) {
    const auto* displays = answer.array();
    if (!displays)
        return std::nullopt;
    for (const PropertyValue& display : *displays)
        if (!display.dictionary())
            return std::nullopt;
    std::vector<DisplaySpaces> result;
    for (const PropertyValue& display : *displays)
        if (auto parsed = parseDisplay(display))
            result.push_back(std::move(*parsed));
    return result;
}

} // namespace corvella
