/*
 * Checks which paths count as a file exactly two levels below the cache, inside a drop folder; the
 * answer is that folder, or nothing.
 */
#include "CorvellaCore/DropZone/DropZoneCachePaths.h"

#include <gtest/gtest.h>

using namespace corvella;

namespace {

TEST(DropZoneCachePathsTest, OnlyFilesInADropFolderDirectlyInsideTheCache) {
    const std::string cache = "/home/u/.cache/com.morvantelsie.corvella/DropZone";
    // Dot segments and doubled slashes are resolved before the check, so /ABC/../DEF/x belongs to
    // DEF and paths climbing out are refused. The "Other" row shows that sharing a text prefix
    // with the cache is not enough.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {cache + "/ABC/Picture.png", cache + "/ABC"},
        {cache + "//ABC/./Picture.png", cache + "/ABC"},
        {cache + "/ABC/../DEF/x", cache + "/DEF"},
        // Escapes and near misses.
        {cache + "/../x", std::nullopt},
        {cache + "/../../DropZone/x", std::nullopt},
        {cache + "/ABC/../../x/y", std::nullopt},
        {cache + "/x", std::nullopt},
        {cache + "/ABC/inner/x", std::nullopt},
        {cache + "/ABC", std::nullopt},
        {cache + "Other/ABC/x", std::nullopt},
        {"/home/u/Documents/report.pdf", std::nullopt},
        {"relative/ABC/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(DropZoneCachePaths::dropFolderOfOwnCopy(cache, path), expected) << path;
    EXPECT_EQ(DropZoneCachePaths::dropFolderOfOwnCopy(cache + "/", cache + "/A/b"), cache + "/A");
    // An empty cache path matches nothing; treated as the root, it would make /A look like a drop
    // folder.
    EXPECT_EQ(DropZoneCachePaths::dropFolderOfOwnCopy("", "/A/b"), std::nullopt);
}

} // namespace
