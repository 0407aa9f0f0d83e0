#include "CorvellaCore/Switcher/SwitcherSpaces.h"

#include <gtest/gtest.h>

using namespace corvella;

using Set = std::unordered_set<std::uint64_t>;

TEST(SwitcherSpacesTest, EachDisplayGivesOneNormalDesktopAndEveryFullScreenOne) {
    const DisplaySpaces fullScreenInFront{"Main", 20, {{10, false}, {20, true}, {11, false}, {21, true}}};
    const DisplaySpaces onlyFullScreen{"Side", 30, {{30, true}, {31, true}}};
    const DisplaySpaces plain{"Third", 41, {{40, false}, {41, false}}};
    const DisplaySpaces empty{"Empty", 0, {}};

    EXPECT_EQ(SwitcherSpaces::shown({}, {}), Set{});
    // The remembered desktop is gone: the first normal desktop stands in.
    EXPECT_EQ(SwitcherSpaces::shown({fullScreenInFront}, {{"Main", 99}}), (Set{10, 20, 21}));
    // A remembered desktop that still exists wins over the first one.
    EXPECT_EQ(SwitcherSpaces::shown({fullScreenInFront}, {{"Main", 11}}), (Set{11, 20, 21}));
    // Another display's memory does not count.
    EXPECT_EQ(SwitcherSpaces::shown({fullScreenInFront}, {{"Side", 11}}), (Set{10, 20, 21}));
    EXPECT_EQ(SwitcherSpaces::shown({onlyFullScreen}, {}), (Set{30, 31}));
    EXPECT_EQ(SwitcherSpaces::shown({plain, empty}, {{"Third", 40}}), (Set{41}));
    EXPECT_EQ(SwitcherSpaces::shown({fullScreenInFront, onlyFullScreen, plain}, {}),
              (Set{10, 20, 21, 30, 31, 41}));
}
