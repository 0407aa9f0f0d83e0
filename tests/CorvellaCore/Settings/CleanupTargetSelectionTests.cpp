/*
 * Checks the newline-separated text that holds the selected cleanup paths. Decoding gives a
 * std::set, so blank lines and duplicates vanish and the order of the stored lines stops
 * mattering. Toggling takes the stored text, one path and the wanted state, and returns the
 * complete new text for storage.
 */
#include "CorvellaCore/Settings/CleanupTargetSelection.h"

#include <gtest/gtest.h>

using namespace corvella;

TEST(CleanupTargetSelection, DecodesTheNonEmptyLines) {
    using Paths = std::set<std::string>;
    EXPECT_EQ(CleanupTargetSelection::decode(""), Paths{});
    EXPECT_EQ(CleanupTargetSelection::decode("\n\n"), Paths{});
    EXPECT_EQ(CleanupTargetSelection::decode("/b\n\n/a\n"), (Paths{"/a", "/b"}));
    EXPECT_EQ(CleanupTargetSelection::decode("/a\n/a"), Paths{"/a"});
    EXPECT_EQ(CleanupTargetSelection::decode("/with space/x"), Paths{"/with space/x"});
}

TEST(CleanupTargetSelection, WritesTheSelectionBackSortedWhateverTheOrderOfClicks) {
    struct Case {
        std::string stored;
        std::string path;
        bool on;
        std::string expected;
    };
    // Paths are matched whole, never as prefixes: switching "/home/u/.cache" off leaves
    // "/home/u/.cache/logs" selected. Switching on a path already present, or off one that is
    // absent, adds and removes nothing. Rewriting also drops blank lines, as in the "/z/imported"
    // row.
    const Case cases[] = {
        {"", "/home/u/.cache/logs", true, "/home/u/.cache/logs"},
        {"/home/u/.cache/logs", "/home/u/.cache", true, "/home/u/.cache\n/home/u/.cache/logs"},
        {"/home/u/.cache", "/home/u/.cache/logs", true, "/home/u/.cache\n/home/u/.cache/logs"},
        {"/home/u/.cache\n/home/u/.cache/logs", "/home/u/.cache", false, "/home/u/.cache/logs"},
        {"/home/u/.cache/logs", "/home/u/.cache/logs", false, ""},
        {"/home/u/.cache/logs", "/home/u/.cache/logs", true, "/home/u/.cache/logs"},
        // A path no toggle offers (the Trash, an imported one) survives every change.
        {"/home/u/.local/share/Trash", "/home/u/.npm", true, "/home/u/.local/share/Trash\n/home/u/.npm"},
        {"/z/imported\n\n/home/u/.npm\n", "/home/u/.npm", false, "/z/imported"},
        {"", "/gone", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanupTargetSelection::toggled(c.stored, c.path, c.on), c.expected)
            << c.stored << " / " << c.path << " / " << c.on;
}
