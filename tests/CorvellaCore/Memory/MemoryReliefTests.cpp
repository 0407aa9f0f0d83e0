/*
 * Checks which apps are suggested from a list of memory figures: those of at least 300'000'000,
 * largest first, without the front app and two fixed identifiers, cut to the requested count.
 */
#include "CorvellaCore/Memory/MemoryRelief.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

TEST(MemoryReliefTests, SuggestionsTable) {
    const std::vector<AppMemory> apps{
        {"small", "Small", 299'999'999},
        {"edge", "Edge", 300'000'000},
        {"browser", "Browser", 2'000'000'000},
        {"com.apple.finder", "Files", 3'000'000'000},
        {"com.morvantelsie.corvella", "Corvella", 3'000'000'000},
        {"editor", "Editor", 900'000'000},
        {"editor", "Editor", 900'000'000},
        {"front", "Front", 5'000'000'000},
    };
    const auto names = [](const std::vector<AppMemory>& list) {
        std::vector<std::string> ids;
        for (const AppMemory& app : list)
            ids.push_back(app.bundleID);
        return ids;
    };
    // "front" is left out despite its 5'000'000'000. Entries with the same identifier are not
    // merged, so both editors use up a place and "edge" falls beyond the limit of 3.
    EXPECT_EQ(names(MemoryRelief::suggestions(apps, std::string("front"), 3)),
              (std::vector<std::string>{"browser", "editor", "editor"}));
    EXPECT_EQ(names(MemoryRelief::suggestions(apps, std::nullopt, 10)),
              (std::vector<std::string>{"front", "browser", "editor", "editor", "edge"}));
    EXPECT_TRUE(MemoryRelief::suggestions(apps, std::nullopt, 0).empty());
    EXPECT_TRUE(MemoryRelief::suggestions({}, std::nullopt, 3).empty());
}

} // namespace
} // namespace corvella
