/*
 * Checks which excluded applications were among those in front, and how such names are joined with
 * commas into one text.
 */
#include "CorvellaCore/Clipboard/ClipboardRecording.h"

#include <gtest/gtest.h>

using namespace corvella;

TEST(ClipboardRecordingTest, NamesTheExcludedApplicationsThatWereInFrontInOrder) {
    const std::vector<std::string> excluded{"com.apple.keychainaccess", "org.keepassxc.KeePassXC", "a.b"};
    struct Case {
        std::set<std::string> front;
        std::vector<std::string> expected;
    };
    // The result is in ascending order and not in that of the exclusion list, where "a.b" comes
    // last. Names must match exactly, so capitals find nothing.
    const std::vector<Case> cases{
        {{}, {}},
        {{"org.example.Editor"}, {}},
        {{"org.example.Editor", "org.keepassxc.KeePassXC"}, {"org.keepassxc.KeePassXC"}},
        {{"org.keepassxc.KeePassXC", "com.apple.keychainaccess", "a.b"},
         {"a.b", "com.apple.keychainaccess", "org.keepassxc.KeePassXC"}},
        {{"COM.APPLE.KEYCHAINACCESS"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipboardRecording::excludedInFront(c.front, excluded), c.expected);
    EXPECT_EQ(ClipboardRecording::joined({"a.b", "c.d"}), "a.b,c.d");
    EXPECT_EQ(ClipboardRecording::joined({}), "");
}
