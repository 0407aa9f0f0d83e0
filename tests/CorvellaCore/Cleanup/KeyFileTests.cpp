/*
 * Checks a reader for files made of groups and keys, in the two dialects of desktop entries and
 * systemd units, and a function that edits one key in such a text. Parsing gives groups of
 * entries, which value and values then search by group and key. The dialects differ in what a
 * backslash at the end of a line means and in how a repeated key is read. The edit works on the
 * text itself, and its result is parsed again to show that both sides agree.
 */
#include "CorvellaCore/Cleanup/KeyFile.h"

#include <gtest/gtest.h>

#include <random>

namespace corvella {
namespace {

using Syntax = KeyFile::Syntax;

// White space around key and value is trimmed, the carriage return after a header is ignored, and
// a line without "=" is skipped without ending its group. A translated key such as "Name[vi]" is a
// key of its own, not a variant of "Name".
TEST(KeyFileTest, ReadsDesktopEntriesWithTheirEscapesAndComments) {
    const auto file = KeyFile::parse("Stray=before any group\n"
                                     "# a comment\n"
                                     "[Desktop Entry]\r\n"
                                     "  Name = Sample Tool \n"
                                     "Name[vi]=Công cụ\n"
                                     "Comment=one\\stwo\\nthree\\\\four\\;five\n"
                                     "no equals sign here\n"
                                     "=no key\n"
                                     "Exec=tool --flag\\\n"
                                     "[Desktop Action New]\n"
                                     "Name=Other group\n"
                                     "[Desktop Entry]\n"
                                     "Hidden=true\n",
                                     Syntax::desktopEntry);
    ASSERT_TRUE(file);
    // The repeated header is stored as a group of its own, so there are three groups under two
    // names, and value has to look through all groups of a name to find "Hidden".
    EXPECT_EQ(file->groups.size(), 3u);
    EXPECT_EQ(file->value("Desktop Entry", "Name"), "Sample Tool");
    EXPECT_EQ(file->value("Desktop Entry", "Name[vi]"), "Công cụ");
    // Escapes it does not know are kept for the reader of the value.
    EXPECT_EQ(file->value("Desktop Entry", "Comment"), "one two\nthree\\four\\;five");
    // No continuation lines in desktop entries: the backslash at the end is the value's.
    EXPECT_EQ(file->value("Desktop Entry", "Exec"), "tool --flag\\");
    EXPECT_EQ(file->value("Desktop Entry", "Hidden"), "true"); // a repeated group is read as well
    EXPECT_EQ(file->value("Desktop Action New", "Name"), "Other group");
    // Lines before the first header belong to no group and are dropped.
    EXPECT_EQ(file->value("Desktop Entry", "Stray"), std::nullopt);
    // A line that starts with "=" is skipped, not stored under an empty key.
    EXPECT_EQ(file->value("Desktop Entry", ""), std::nullopt);
}

// A backslash at the end of a line joins the next one, and a comment between the two is left out
// without breaking the join.
TEST(KeyFileTest, ReadsUnitsWithContinuationsAndListResets) {
    const auto file = KeyFile::parse("[Unit]\n"
                                     "Description=Sample \\\n"
                                     "# a comment inside the continued line\n"
                                     "  sync service\n"
                                     "; another comment\n"
                                     "[Service]\n"
                                     "ExecStart=/usr/bin/first\n"
                                     "ExecStart=\n"
                                     "ExecStart=/usr/bin/second --a\n"
                                     "ExecStart=/usr/bin/third\n"
                                     "Environment=A=\"x y\"\n"
                                     "[Install]\n"
                                     "WantedBy=default.target\\",
                                     Syntax::unit);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value("Unit", "Description"), "Sample  sync service");
    // The empty assignment clears what came before it, so /usr/bin/first is gone and only the two
    // later commands remain.
    EXPECT_EQ(file->values("Service", "ExecStart"), (std::vector<std::string>{"/usr/bin/second --a", "/usr/bin/third"}));
    // Asked for a single value, a repeated key gives its last one.
    EXPECT_EQ(file->value("Service", "ExecStart"), "/usr/bin/third");
    EXPECT_EQ(file->value("Service", "Environment"), "A=\"x y\"");
    EXPECT_EQ(file->value("Install", "WantedBy"), "default.target"); // left open at the end of the text
    EXPECT_TRUE(file->hasGroup("Install"));
    EXPECT_FALSE(file->hasGroup("Socket"));
}

// Whatever a file holds, it is read to its end in one pass or refused for its size: nothing of
// it crashes, hangs or grows without bound.
TEST(KeyFileTest, HostileTextsAreReadSafelyAndOversizedOnesRefused) {
    // The limit is inclusive: one byte more is refused, while the next line is exactly at the
    // limit and is read.
    EXPECT_EQ(KeyFile::parse(std::string(KeyFile::maximumBytes + 1, 'a'), Syntax::unit), std::nullopt);
    EXPECT_TRUE(KeyFile::parse(std::string(KeyFile::maximumBytes, '\\'), Syntax::unit));
    // A header needs both brackets on its line, so the long run of "[" and the single brackets
    // make no group.
    const auto brackets = KeyFile::parse(std::string(100000, '[') + "\n]\n[]\n[", Syntax::desktopEntry);
    ASSERT_TRUE(brackets);
    EXPECT_EQ(brackets->groups.size(), 1u); // "[]": a group without a name
    // The backslash run ends its line and is followed by thousands of empty lines, which must
    // neither become entries nor slow the reader down.
    const auto continued = KeyFile::parse("[S]\nA=" + std::string(50000, '\\') + "\n" + std::string(50000, '\n'),
                                          Syntax::unit);
    ASSERT_TRUE(continued);
    EXPECT_EQ(continued->groups.at(0).entries.size(), 1u);
    // The length of 10 is given because a string built from the literal alone would end at the
    // zero byte, which has to survive inside the value.
    EXPECT_EQ(KeyFile::parse(std::string("[G]\nK=a\0b\n", 10), Syntax::desktopEntry)->value("G", "K"),
              std::string("a\0b", 3));

    // A fixed seed, so a failure comes back on the next run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 9);
    // Almost all of these characters steer the parser, and "s" completes the escape for a space,
    // so short random texts reach many odd combinations. The range of pick, 0 to 9, has to follow
    // the number of characters here.
    const char alphabet[] = {'[', ']', '=', '\\', '\n', '#', ';', ' ', 's', '\r'};
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 400; ++i)
            text += alphabet[pick(random)];
        for (const auto syntax : {Syntax::desktopEntry, Syntax::unit}) {
            const auto file = KeyFile::parse(text, syntax);
            ASSERT_TRUE(file);
            std::size_t stored = 0;
            for (const auto& group : file->groups) {
                stored += group.name.size();
                for (const auto& entry : group.entries)
                    stored += entry.key.size() + entry.value.size();
            }
            // Escapes and joined lines only ever shorten a text: "\s" is two characters and
            // becomes one. Names, keys and values together can therefore not exceed the input, and
            // text stored twice would show up here.
            EXPECT_LE(stored, text.size());
        }
    }
}

// Only the named group is touched, so "Hidden=keep" in the other group stays. Comments and the
// order of the remaining lines are kept as well. In the third row the last line had no line break
// and gets one.
TEST(KeyFileTest, WithValueSetsReplacesOrRemovesOneKeyAndKeepsTheRest) {
    const std::string entry = "# made by hand\n"
                              "[Desktop Entry]\n"
                              "Name=Tool\n"
                              "Hidden=false\n"
                              "Exec=tool\n"
                              "Hidden = false\n"
                              "[Desktop Action New]\n"
                              "Hidden=keep\n";
    const struct {
        const char* what;
        std::string text;
        // No value means that the key is taken out, which differs from setting it to an empty
        // text.
        std::optional<std::string_view> value;
        std::string expected;
    } cases[] = {
        {"the first line takes the value, the others go", entry, "true",
         "# made by hand\n[Desktop Entry]\nName=Tool\nHidden=true\nExec=tool\n[Desktop Action New]\nHidden=keep\n"},
        {"taken out", entry, std::nullopt,
         "# made by hand\n[Desktop Entry]\nName=Tool\nExec=tool\n[Desktop Action New]\nHidden=keep\n"},
        {"added at the end of its group", "[Desktop Entry]\nName=Tool\n[Other]\nA=b", "true",
         "[Desktop Entry]\nName=Tool\nHidden=true\n[Other]\nA=b\n"},
        {"a missing group is added", "Name=Tool\n", "true", "Name=Tool\n[Desktop Entry]\nHidden=true\n"},
        {"nothing to take out", "[Desktop Entry]\nName=Tool\n", std::nullopt, "[Desktop Entry]\nName=Tool\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto changed = KeyFile::withValue(c.text, "Desktop Entry", "Hidden", c.value);
        EXPECT_EQ(changed, c.expected);
        // Reads the edited text back, so a line that looks right but would not be found by the
        // parser fails too.
        EXPECT_EQ(KeyFile::parse(changed, Syntax::desktopEntry)->value("Desktop Entry", "Hidden"),
                  c.value ? std::optional<std::string>(*c.value) : std::nullopt);
    }
}

} // namespace
} // namespace corvella
