/*
 * Checks how a property list describing displays and their desktops is turned into DisplaySpaces
 * records. The helpers build such lists with chosen entries left out or given the wrong type.
 * Damage is contained at the level where it occurs: a space without a usable id is skipped, a
 * display with a broken structure is dropped, and an outer value of the wrong shape yields no
 * answer at all.
 */
#include "CorvellaCore/Switcher/DisplaySpaces.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace corvella;

namespace {

using Dict = PropertyValue::Dictionary;
using Array = PropertyValue::Array;

// An argument of nullopt leaves the key out entirely, which differs from a key holding a value of
// the wrong type; both kinds of input are tested.
PropertyValue space(std::optional<PropertyValue> id, std::optional<PropertyValue> type = std::nullopt) {
    Dict entry;
    if (id)
        entry["id64"] = *id;
    if (type)
        entry["type"] = *type;
    return entry;
}

PropertyValue display(std::optional<PropertyValue> identifier, std::optional<PropertyValue> current,
                      std::optional<PropertyValue> spaces) {
    Dict entry;
    if (identifier)
        entry["Display Identifier"] = *identifier;
    if (current)
        entry["Current Space"] = *current;
    if (spaces)
        entry["Spaces"] = *spaces;
    return entry;
}

// Takes any PropertyValue, so a test can pass text, a Boolean or NaN where a number belongs.
PropertyValue current(PropertyValue id) {
    return Dict{{"id64", std::move(id)}};
}

} // namespace

TEST(DisplaySpacesTest, MalformedDisplaysAreDroppedAndTheOthersKept) {
    // Stands after the bad display in each list, so a parser that stopped at the first fault would
    // lose it.
    const PropertyValue good = display("Main", current(5), Array{space(5), space(6, 4)});
    struct Case {
        const char* name;
        PropertyValue bad;
    };
    const Case cases[] = {
        {"no identifier", display(std::nullopt, current(1), Array{})},
        {"identifier not text", display(3, current(1), Array{})},
        {"no current space", display("B", std::nullopt, Array{})},
        {"current space without id64", display("B", Dict{}, Array{})},
        {"current id64 not a number", display("B", current("1"), Array{})},
        {"current id64 a Boolean", display("B", current(true), Array{})},
        {"current id64 not a number", display("B", current(std::nan("")), Array{})},
        {"current id64 beyond 64 bits", display("B", current(1e300), Array{})},
        {"current id64 infinite", display("B", current(-HUGE_VAL), Array{})},
        {"no spaces", display("B", current(1), std::nullopt)},
        {"spaces not a list", display("B", current(1), Dict{})},
        {"a space not a dictionary", display("B", current(1), Array{space(1), PropertyValue(2)})},
    };
    for (const Case& c : cases) {
        const auto parsed = DisplaySpaces::parse(Array{c.bad, good});
        ASSERT_TRUE(parsed) << c.name;
        ASSERT_EQ(parsed->size(), 1u) << c.name;
        EXPECT_EQ(parsed->front(), (DisplaySpaces{"Main", 5, {{5, false}, {6, true}}})) << c.name;
    }
}

// Numeric ids are cut to whole numbers, so 9.75 becomes 9, while "6", NaN and 1e300 give no id and
// the space is skipped. A bad type costs only the full-screen flag: "4" as text, NaN and 1e300
// leave it false, whereas 4.0 equals 4 and sets it.
TEST(DisplaySpacesTest, SpacesWithoutAnIdAreSkippedAndOnlyType4IsFullScreen) {
    const auto parsed = DisplaySpaces::parse(
        Array{display("D", current(std::uint64_t{0xFFFFFFFFFFFFFFF0ull}),
                      Array{space(1, 0), space(std::nullopt, 4), space(2, 4), space(3), space(4, "4"),
                            space(5, 4.0), space("6", 4), space(7, 5), space(std::nan(""), 4), space(1e300),
                            space(8, std::nan("")), space(9.75, 1e300)})});
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 1u);
    // This id is above the signed 64-bit range, and a double would round it, so it must travel as
    // an unsigned integer.
    EXPECT_EQ(parsed->front().current, 0xFFFFFFFFFFFFFFF0ull);
    EXPECT_EQ(
        parsed->front().spaces,
        (std::vector<DisplaySpaces::Space>{
            {1, false}, {2, true}, {3, false}, {4, false}, {5, true}, {7, false}, {8, false}, {9, false}}));
}

// An empty list is a valid answer with no displays, distinct from nullopt. A single entry that is
// not a dictionary rejects the whole list, unlike a malformed dictionary, which is only dropped.
TEST(DisplaySpacesTest, OnlyAListOfDictionariesIsAnAnswer) {
    EXPECT_EQ(DisplaySpaces::parse(Array{}), std::vector<DisplaySpaces>{});
    EXPECT_FALSE(DisplaySpaces::parse(Dict{}));
    EXPECT_FALSE(DisplaySpaces::parse(PropertyValue("displays")));
    EXPECT_FALSE(DisplaySpaces::parse(Array{display("A", current(1), Array{}), PropertyValue(1)}));
}
