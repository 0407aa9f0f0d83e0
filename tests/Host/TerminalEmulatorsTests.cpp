/*
 * Checks the two steps behind choosing a paste key for a window. pasteKeyFor turns the window's
 * instance, its class and a flag into a key, and desktopEntrySaysTerminal gives an answer of the
 * kind that flag carries, by looking through folders of desktop entries for one that fits the
 * window and names the TerminalEmulator category. The entries are written to temporary folders, so
 * what is installed on the machine has no influence.
 */
#include "Host/Linux/Files/TerminalEmulators.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>

using namespace corvella;
using host::PasteKey;
namespace TerminalEmulators = host::TerminalEmulators;

namespace {

TEST(TerminalEmulatorsTest, EachWindowGetsThePasteKeyItsProgramTakes) {
    struct Case {
        const char* instance;
        const char* className;
        // The known terminals are given false here, which shows that their names are enough
        // without a desktop entry.
        bool entrySaysTerminal;
        PasteKey key;
    };
    const Case cases[] = {
        {"xterm", "XTerm", false, PasteKey::shiftInsert},
        {"uxterm", "UXTerm", false, PasteKey::shiftInsert},
        {"urxvt", "URxvt", false, PasteKey::shiftInsert},
        // Named by its own choice (xterm -name), still xterm by its class.
        {"build-log", "XTerm", false, PasteKey::shiftInsert},
        {"Alacritty", "Alacritty", false, PasteKey::controlShiftV},
        {"kitty", "kitty", false, PasteKey::controlShiftV},
        {"gnome-terminal-server", "Gnome-terminal", false, PasteKey::controlShiftV},
        {"konsole", "konsole", false, PasteKey::controlShiftV},
        {"xfce4-terminal", "Xfce4-terminal", false, PasteKey::controlShiftV},
        {"tilix", "Tilix", false, PasteKey::controlShiftV},
        {"terminator", "Terminator", false, PasteKey::controlShiftV},
        {"st-256color", "st-256color", false, PasteKey::controlShiftV},
        // Unknown by name, but its desktop entry says it is a terminal.
        {"fancyterm", "FancyTerm", true, PasteKey::controlShiftV},
        {"gedit", "Gedit", false, PasteKey::controlV},
        {"Navigator", "firefox", false, PasteKey::controlV},
        // A class that merely contains a terminal's name is not one.
        {"stellarium", "Stellarium", false, PasteKey::controlV},
        {"", "", false, PasteKey::controlV},
    };
    for (const Case& c : cases) {
        // Both names go in the trace, because rows can share one of them: xterm and build-log have
        // the same class.
        SCOPED_TRACE(std::string(c.instance) + " / " + c.className);
        EXPECT_EQ(TerminalEmulators::pasteKeyFor(c.instance, c.className, c.entrySaysTerminal), c.key);
    }
}

TEST(TerminalEmulatorsTest, ADesktopEntryTellsATerminalByItsCategories) {
    test::TemporaryDirectory user;
    test::TemporaryDirectory system;
    // Found by its file name without the extension: fancyterm is the window's instance.
    user.write("fancyterm.desktop", "[Desktop Entry]\nName=Fancy\nExec=fancyterm\n"
                                    "Categories=System;TerminalEmulator;\n");
    // Matched by StartupWMClass, a reverse-DNS id, a key with spaces around its "=".
    system.write("org.example.Console.desktop",
                 "[Desktop Entry]\r\nName=Console\r\nStartupWMClass = Glass-Console\r\n"
                 "Categories = GTK;System;TerminalEmulator;\r\n");
    // An entry that fits its window but lists only other categories must answer false.
    system.write("editor.desktop", "[Desktop Entry]\nName=Editor\nCategories=Utility;TextEditor;\n");
    // The category belongs to another group than the entry's own.
    system.write("tricky.desktop", "[Desktop Entry]\nName=Tricky\nCategories=Utility;\n"
                                   "[Desktop Action new]\nCategories=TerminalEmulator;\n");
    // The line would do in a desktop entry, but this file has neither the .desktop ending nor a
    // group header.
    system.write("notes.txt", "Categories=TerminalEmulator;\n");
    // The missing folder stands before the system one, so a search that gave up on it would never
    // reach the system entries.
    const std::vector<std::filesystem::path> folders{user.path(), system.path() / "missing", system.path()};

    EXPECT_TRUE(TerminalEmulators::desktopEntrySaysTerminal("fancyterm", "Fancyterm", folders));
    // Only StartupWMClass ties this window to its entry, as the file is named for Console and not
    // Glass-Console.
    EXPECT_TRUE(TerminalEmulators::desktopEntrySaysTerminal("glass-console", "Glass-Console", folders));
    EXPECT_TRUE(TerminalEmulators::desktopEntrySaysTerminal("console", "Console", folders))
        << "last dotted part";
    EXPECT_FALSE(TerminalEmulators::desktopEntrySaysTerminal("editor", "Editor", folders));
    EXPECT_FALSE(TerminalEmulators::desktopEntrySaysTerminal("tricky", "Tricky", folders));
    EXPECT_FALSE(TerminalEmulators::desktopEntrySaysTerminal("notes", "Notes", folders));
    // Empty names must fit no entry, even though two of the entries here are terminals.
    EXPECT_FALSE(TerminalEmulators::desktopEntrySaysTerminal("", "", folders));
}

// The same reading of an entry's keys as every desktop file gets: its own group only, blanks
// around "=", comments, DOS line ends and escapes.
TEST(TerminalEmulatorsTest, ReadsTheCategoriesOfTheEntrysOwnGroup) {
    struct Case {
        const char* what;
        const char* text;
        bool terminal;
    };
    // Some rows turn on one detail. The DOS row has no closing semicolon, so the last category
    // must count without one. Of two Categories lines the later one, Utility, stands. In the
    // escaped row the file holds a backslash before the semicolon, which makes the semicolon part
    // of the category's text, and that text is then no longer TerminalEmulator.
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nStartupWMClass=ProbeClass\nCategories=System;TerminalEmulator;\n", true},
        {"blanks around =", "[Desktop Entry]\nStartupWMClass = ProbeClass\nCategories =  TerminalEmulator;\n", true},
        {"DOS line ends", "[Desktop Entry]\r\nStartupWMClass=ProbeClass\r\nCategories=TerminalEmulator\r\n", true},
        {"commented out", "[Desktop Entry]\nStartupWMClass=ProbeClass\n#Categories=TerminalEmulator;\n", false},
        {"a translated key", "[Desktop Entry]\nStartupWMClass=ProbeClass\nCategories[de]=TerminalEmulator;\n",
         false},
        {"the last of a key given twice",
         "[Desktop Entry]\nStartupWMClass=ProbeClass\nCategories=TerminalEmulator;\nCategories=Utility;\n", false},
        {"an escaped separator", "[Desktop Entry]\nStartupWMClass=ProbeClass\nCategories=TerminalEmulator\\;\n",
         false},
        {"another group's class",
         "[Desktop Entry]\nCategories=TerminalEmulator;\n[Desktop Action new]\nStartupWMClass=ProbeClass\n", false},
        {"no entry group", "[Other]\nStartupWMClass=ProbeClass\nCategories=TerminalEmulator;\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each row, so that no row can be answered by an entry left from the one
        // before.
        test::TemporaryDirectory folder;
        folder.write("probe.desktop", c.text);
        // The instance probe-window differs from the file's name, probe, so StartupWMClass is the
        // only link to the entry. That is why a class standing in another group makes the answer
        // false although the category is right.
        EXPECT_EQ(TerminalEmulators::desktopEntrySaysTerminal("probe-window", "ProbeClass", {folder.path()}),
                  c.terminal);
    }
}

} // namespace
