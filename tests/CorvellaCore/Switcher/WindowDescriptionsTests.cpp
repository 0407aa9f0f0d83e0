/*
 * Feeds hand-built property lists to the window description readers and checks what comes back.
 * Each list entry starts as a small dictionary holding a number, an owner process and a layer, and
 * further keys are laid over it where a case needs them. The filtering cases compare window
 * numbers, while the title and size cases read fields of the finished records. Malformed entries
 * sit beside good ones, so the tests also show that one bad entry doesn't spoil the rest of the
 * list.
 */
#include "CorvellaCore/Domain/WindowProperties.h"
#include "CorvellaCore/Switcher/WindowDescriptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvella;
using Dict = PropertyValue::Dictionary;
using List = PropertyValue::Array;

namespace {

// The arguments are property values rather than integers, so a case can pass a wrong type, such as
// 0.0 for the layer. Left out, the layer is 0, which the readers take as that of a normal window.
PropertyValue window(PropertyValue number, PropertyValue pid, PropertyValue layer = std::int64_t{0}) {
    return Dict{{WindowProperty::number, std::move(number)},
                {WindowProperty::ownerPid, std::move(pid)},
                {WindowProperty::layer, std::move(layer)}};
}

// Works on a copy of the dictionary, so calls can be nested to add several keys. The description
// must hold a dictionary, because the result of dictionary() is dereferenced unchecked. A key that
// is already there gets the new value.
PropertyValue with(PropertyValue description, const std::string& key, PropertyValue value) {
    Dict dict = *description.dictionary();
    dict[key] = std::move(value);
    return dict;
}

} // namespace

TEST(WindowDescriptions, KeepsOnlyNormalWindowsOfListedOwnersInListOrder) {
    const PropertyValue list = List{
        window(std::int64_t{7}, std::int64_t{10}),
        window(std::int64_t{8}, std::int64_t{11}),                  // owner not listed
        window(std::int64_t{9}, std::int64_t{10}, std::int64_t{3}), // floating layer
        window(std::int64_t{10}, std::int64_t{10}, 0.0),            // layer not an integer
        window(std::int64_t{-1}, std::int64_t{10}),                 // number below 0
        window(std::int64_t{0x1'0000'0000}, std::int64_t{10}),      // number beyond 32 bits
        window(std::int64_t{0xFFFF'FFFF}, std::int64_t{10}),        // largest number
        Dict{{WindowProperty::ownerPid, std::int64_t{10}},
             {WindowProperty::layer, std::int64_t{0}}}, // no number
        window(std::int64_t{3}, std::int64_t{12}),
    };
    const std::vector<WindowRecord> records = WindowDescriptions::records(list, {10, 12});
    std::vector<std::uint32_t> numbers;
    for (const WindowRecord& record : records)
        numbers.push_back(record.windowID);
    // 0xFFFFFFFF still fits an unsigned 32-bit number. 0x100000000 must be refused rather than
    // narrowed, since narrowing would turn it into 0.
    EXPECT_EQ(numbers, (std::vector<std::uint32_t>{7, 0xFFFF'FFFF, 3}));
    EXPECT_EQ(records[2].pid, 12);
}

TEST(WindowDescriptions, TitleAndSizeFallBackToEmptyAndZero) {
    const PropertyValue named = with(
        with(window(std::int64_t{1}, std::int64_t{5}), WindowProperty::name, "Inbox"), WindowProperty::bounds,
        Dict{{WindowProperty::boundsWidth, 800.5}, {WindowProperty::boundsHeight, std::int64_t{600}}});
    const PropertyValue partial =
        with(window(std::int64_t{2}, std::int64_t{5}), WindowProperty::bounds,
             Dict{{WindowProperty::boundsWidth, "wide"},
                  {WindowProperty::boundsHeight, std::numeric_limits<double>::quiet_NaN()}});
    const PropertyValue notDictionary =
        with(window(std::int64_t{3}, std::int64_t{5}), WindowProperty::bounds, List{});
    const std::vector<WindowRecord> records = WindowDescriptions::records(
        List{named, partial, notDictionary, window(std::int64_t{4}, std::int64_t{5})}, {5});
    // Stops the test here on a wrong count, as the lines below index up to records[3].
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].title, "Inbox");
    EXPECT_EQ(records[0].size, (WindowSize{800.5, 600}));
    // The text "wide" is not a number and falls back to 0, but NaN is a real double and passes
    // through. The two sides are checked apart because NaN never equals itself.
    EXPECT_EQ(records[1].size.width, 0);
    EXPECT_TRUE(std::isnan(records[1].size.height)); // the list rules refuse it
    EXPECT_EQ(records[2].size, (WindowSize{0, 0}));
    EXPECT_EQ(records[3].title, "");
    EXPECT_TRUE(records[3].spaces.empty());
}

TEST(WindowDescriptions, AnythingButAListGivesNothing) {
    EXPECT_TRUE(WindowDescriptions::records(PropertyValue("no"), {1}).empty());
    EXPECT_TRUE(WindowDescriptions::windowsOf(PropertyValue(std::int64_t{3}), 1).empty());
    EXPECT_TRUE(WindowDescriptions::onScreen(PropertyValue()).empty());
}

TEST(WindowDescriptions, WindowsOfOneProcessAndOnScreenWindows) {
    const PropertyValue list = List{
        with(window(std::int64_t{1}, std::int64_t{5}), WindowProperty::isOnScreen, true),
        with(window(std::int64_t{2}, std::int64_t{6}), WindowProperty::isOnScreen, true),
        with(window(std::int64_t{3}, std::int64_t{5}), WindowProperty::isOnScreen, false),
        with(window(std::int64_t{4}, std::int64_t{5}, std::int64_t{8}), WindowProperty::isOnScreen,
             std::int64_t{1}),
        window(std::int64_t{5}, std::int64_t{5}),
    };
    // Window 3 is off screen and window 5 doesn't say, yet both belong to process 5. Window 4 has
    // the right owner but sits on layer 8.
    EXPECT_EQ(WindowDescriptions::windowsOf(list, 5), (std::vector<std::uint32_t>{1, 3, 5}));
    // Ownership plays no part here, so window 2 of process 6 counts. A missing key, as in window
    // 5, means not on screen.
    EXPECT_EQ(WindowDescriptions::onScreen(list), (std::unordered_set<std::uint32_t>{1, 2}));
}
