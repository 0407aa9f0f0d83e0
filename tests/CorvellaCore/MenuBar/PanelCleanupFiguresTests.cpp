/*
 * Covers two decisions about cleanup locations: which are listed, and whether the ticked ones
 * empty the trash. Both start from the full target list and look up sizes or ticks by path, so a
 * missing entry simply means not measured or not ticked.
 */
#include "CorvellaCore/MenuBar/PanelCleanupFigures.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

JunkTarget target(const std::string& path, bool permanent = false) {
    // The path fills two of the text fields, so the keys used below match whichever of the two is
    // looked up.
    return JunkTarget{path, "", path, JunkTarget::Mode::contents, permanent};
}

std::vector<std::string> paths(const std::vector<JunkTarget>& targets) {
    std::vector<std::string> result;
    for (const auto& t : targets)
        result.push_back(t.path);
    return result;
}

TEST(PanelCleanupFiguresTest, ListsMeasuredLocationsLargestFirstWithTiesInTheirOrder) {
    const std::vector<JunkTarget> targets = {target("/a"), target("/b"), target("/c"), target("/d"),
                                             target("/e"), target("/f")};
    // "/a" and "/d" tie at 10 and must keep the order of the target list.
    const std::map<std::string, std::int64_t> sizes = {{"/a", 10}, {"/b", 0}, {"/c", 30}, {"/d", 10}, {"/f", -4}};
    // "/b" holds nothing, "/e" is not measured yet, "/f" is not a size at all.
    EXPECT_EQ(paths(PanelCleanupFigures::listedTargets(targets, sizes)),
              (std::vector<std::string>{"/c", "/a", "/d"}));
    EXPECT_TRUE(PanelCleanupFigures::listedTargets(targets, {}).empty());
}

TEST(PanelCleanupFiguresTest, OnlyATickedPermanentLocationEmptiesTheTrash) {
    const std::vector<JunkTarget> targets = {target("/cache"), target("/trash", true)};
    EXPECT_FALSE(PanelCleanupFigures::emptiesTheTrash(targets, {}));
    // "/cache" is not permanent, and a ticked path that is not among the targets has no effect.
    EXPECT_FALSE(PanelCleanupFigures::emptiesTheTrash(targets, {"/cache", "/elsewhere"}));
    EXPECT_TRUE(PanelCleanupFigures::emptiesTheTrash(targets, {"/trash"}));
}

} // namespace
} // namespace corvella
