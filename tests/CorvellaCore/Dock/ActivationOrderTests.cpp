#include "CorvellaCore/Dock/ActivationOrder.h"
#include "CorvellaCore/Domain/WindowProperties.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using ActivationOrder::AppFacts;
using Order = std::vector<std::int32_t>;

PropertyValue window(PropertyValue layer, PropertyValue owner) {
    return PropertyValue(PropertyValue::Dictionary{{WindowProperty::layer, std::move(layer)},
                                                   {WindowProperty::ownerPid, std::move(owner)}});
}

AppFacts app(std::int32_t pid, bool regular = true, bool hidden = false, bool fileManager = false) {
    return AppFacts{pid, regular, hidden, false, fileManager};
}

TEST(ActivationOrderTests, ActivationsMoveToTheFrontOnce) {
    Order order;
    ActivationOrder::moveToFront(order, 1);
    ActivationOrder::moveToFront(order, 2);
    ActivationOrder::moveToFront(order, 1);
    EXPECT_EQ(order, (Order{1, 2}));
    order = {3, 4, 3, 5};
    ActivationOrder::remove(order, 3);
    EXPECT_EQ(order, (Order{4, 5}));
}

TEST(ActivationOrderTests, SeedsFromNormalLayerOwnersFrontToBack) {
    const PropertyValue list(PropertyValue::Array{
        window(25, 40), // a menu above the normal layer
        window(0, 10),
        window(0, 11),
        window(0, 10),   // a second window of 10
        window(0.0, 12), // a layer that is not an integer
        window("0", 13),
        window(0, std::int64_t{1} << 40), // an owner beyond 32 bits
        window(0, "14"),
        PropertyValue(PropertyValue::Dictionary{{WindowProperty::ownerPid, 15}}), // no layer
        PropertyValue(7),                                                         // not a dictionary
        window(0, 16),
    });
    EXPECT_EQ(ActivationOrder::onScreenOrder(list), (Order{10, 11, 16}));
    EXPECT_TRUE(ActivationOrder::onScreenOrder(PropertyValue(3)).empty());
}

TEST(ActivationOrderTests, NextAppSkipsWhatCannotComeForward) {
    const std::vector<AppFacts> running{
        app(1, true, false, true), // the file manager
        app(2),                    // hidden below
        app(3, false),             // no Dock icon
        app(4),
        app(5),                        // self
        {6, true, false, true, false}, // terminated
    };
    std::vector<AppFacts> withHidden = running;
    withHidden[1].hidden = true;
    // 9 is in the order but no longer runs.
    EXPECT_EQ(ActivationOrder::nextApp({7, 9, 5, 2, 3, 6, 4, 1}, 7, 5, withHidden), 3u);
    EXPECT_EQ(ActivationOrder::nextApp({7, 2, 4}, 7, 5, running), 1u);
    // The application being minimized is never the next one.
    EXPECT_EQ(ActivationOrder::nextApp({4, 2}, 4, 5, running), 1u);
}

TEST(ActivationOrderTests, NextAppFallsBackOnTheFileManagerUntested) {
    std::vector<AppFacts> running{app(2, false), app(1, true, true, true), app(8, true, false, true)};
    // The hidden file manager, although it is the excluded application itself.
    EXPECT_EQ(ActivationOrder::nextApp({1, 2}, 1, 5, running), 1u);
    EXPECT_EQ(ActivationOrder::nextApp({}, 0, 5, running), 1u);
    running = {app(2, false), app(3, true, true)};
    EXPECT_EQ(ActivationOrder::nextApp({2, 3}, 0, 5, running), std::nullopt);
}

TEST(ActivationOrderTests, ByRecencyPutsUnknownAppsLastInWorkspaceOrder) {
    const std::vector<AppFacts> running{
        app(1), app(2, false), app(3, true, true), app(4), app(5), app(6), {7, true, false, true, false},
    };
    // 5 is self; 2 has no Dock icon; 7 has ended; hidden 3 stays; 1 and 6 are unknown.
    EXPECT_EQ(ActivationOrder::byRecency({4, 3, 4, 9}, 5, running), (std::vector<std::size_t>{3, 2, 0, 5}));
    EXPECT_EQ(ActivationOrder::byRecency({}, 0, running), (std::vector<std::size_t>{0, 2, 3, 4, 5}));
}

} // namespace
} // namespace corvella
