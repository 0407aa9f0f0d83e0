/*
 * Checks how a program is told by name: the names read from a desktop entry, from a program or
 * icon path and from a package listing, and the index that looks them up. entryNames turns a short
 * entry body into names by way of KeyFile, and the first test compares them as a sorted list. The
 * expected names are lower case whatever the input, and the index finds "evolution" when asked for
 * "Evolution". Its test builds one index step by step, so later expectations rest on the adds
 * before them.
 */
#include "CorvellaCore/Cleanup/ProgramNames.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Names = std::vector<std::string>;

// The body follows a fixed header, so it holds only further lines of the same section. Text that
// does not parse fails the test but gives an empty list, so that the remaining cases still run.
Names entryNames(std::string_view id, std::string_view body) {
    const auto entry = KeyFile::parse("[Desktop Entry]\nType=Application\nName=X\n" + std::string(body),
                                      KeyFile::Syntax::desktopEntry);
    EXPECT_TRUE(entry);
    return entry ? ProgramNames::ofDesktopEntry(id, *entry) : Names{};
}

// Every name a desktop entry gives its program away by, as the desktops themselves match windows
// and launchers to programs.
TEST(ProgramNamesTest, ADesktopEntryAnswersToItsIdProgramWindowClassIconAndFlatpak) {
    // In the env case the option -u with its value DISPLAY and the setting GTK_THEME=Adwaita are
    // passed over, so both "env" and "syncthing" come out. TryExec is a plain path, not a command
    // line, so its unquoted space does not split it: "/opt/Photo Tool/photo-tool" gives
    // "photo-tool". An empty Icon adds no name.
    const struct {
        const char* name;
        const char* id;
        const char* body;
        Names expected;
    } cases[] = {
        {"program by name", "org.gnome.Evolution", "Exec=evolution %U\nIcon=org.gnome.Evolution\n",
         {"org.gnome.evolution", "evolution"}},
        {"program by path, window class, icon", "signal-desktop",
         "Exec=/opt/Signal/signal-desktop --no-sandbox %U\nStartupWMClass=Signal\nIcon=signal-desktop\n",
         {"signal-desktop", "signal"}},
        {"env with settings and options", "syncthing-start",
         "Exec=env -u DISPLAY GTK_THEME=Adwaita /usr/bin/syncthing serve --no-browser\nIcon=syncthing\n",
         {"syncthing-start", "env", "syncthing"}},
        {"flatpak run", "org.signal.Signal",
         "Exec=/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=signal org.signal.Signal\n"
         "X-Flatpak=org.signal.Signal\nStartupWMClass=signal\n",
         {"org.signal.signal", "flatpak", "signal"}},
        {"a try-exec and an icon picture", "photos",
         "Exec=\"/opt/Photo Tool/launch\"\nTryExec=/opt/Photo Tool/photo-tool\n"
         "Icon=/usr/share/pixmaps/Photo-Tool.SVG\n",
         {"photos", "launch", "photo-tool"}},
        {"a quote left open reads no program", "broken", "Exec=\"/usr/bin/broken\nIcon=\n", {"broken"}},
        {"no Exec at all", "org.example.Viewer", "Icon=viewer.png\n", {"org.example.viewer", "viewer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto names = entryNames(c.id, c.body);
        // Order does not matter; that each name is there once does.
        std::sort(names.begin(), names.end());
        auto expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected);
    }
}

TEST(ProgramNamesTest, ProgramAndIconNamesAreTheLastPartLowerCased) {
    EXPECT_EQ(ProgramNames::programName("/usr/bin/Evolution"), "evolution");
    EXPECT_EQ(ProgramNames::programName("nautilus"), "nautilus");
    EXPECT_EQ(ProgramNames::programName(""), "");
    EXPECT_EQ(ProgramNames::iconName("/home/u/.local/share/icons/hicolor/48x48/apps/org.gnome.Evolution.png"),
              "org.gnome.evolution");
    EXPECT_EQ(ProgramNames::iconName("org.gnome.Evolution"), "org.gnome.evolution");
    EXPECT_EQ(ProgramNames::iconName("icon.svgz"), "icon");
    // Only a picture's ending is taken off, and never the whole name.
    EXPECT_EQ(ProgramNames::iconName("org.example.app"), "org.example.app");
    EXPECT_EQ(ProgramNames::iconName(".png"), ".png");
}

TEST(ProgramNamesTest, PackagesAreReadFromThePackageManagersListing) {
    // The lists are compared in order, so names must come out as first met, not sorted:
    // "steam:i386", "libc6:amd64" and "libc6:i386" lose their architecture and leave steam, then
    // libc6 once. A malformed line is dropped whole rather than trimmed, so " ibus" does not count
    // as ibus.
    const struct {
        const char* listing;
        std::vector<std::string> packages;
    } cases[] = {
        {"ibus\nlibc6\nlibc6\nsteam\n", {"ibus", "libc6", "steam"}},
        // With the architecture, and without the last line's end.
        {"steam:i386\nlibc6:amd64\nlibc6:i386", {"steam", "libc6"}},
        {"g++-12\nlibstdc++6\nfonts-dejavu.core\nLibreOffice\n", {"g++-12", "libstdc++6", "fonts-dejavu.core", "libreoffice"}},
        // What no package is named.
        {"\n\n ibus\nibus \n-ibus\n.list\n:amd64\nlib/evil\n../x\nwith space\nname\r\n", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramNames::packagesOfListing(c.listing), c.packages) << c.listing;
}

// A name answers for another program only where someone other than the asking application's own
// entries answers to it.
TEST(ProgramNamesTest, TheIndexLeavesOutTheAskingApplicationsOwnPrograms) {
    ProgramNames::Index index;
    EXPECT_FALSE(index.answeredByAnother("evolution"));
    index.add("/usr/share/applications/org.gnome.Evolution.desktop", {"org.gnome.evolution", "evolution"});
    index.add("/home/u/.local/share/applications/appimagekit_1-Mail.desktop", {"mail", "mailhelper.appimage"});
    // The empty source counts as one of its own, so evolution now has two. The empty name must
    // still match nothing.
    index.add("", {"ibus", "", "evolution"});

    EXPECT_TRUE(index.answeredByAnother("Evolution"));
    EXPECT_TRUE(index.answeredByAnother("IBUS"));
    EXPECT_FALSE(index.answeredByAnother("org.gnome"));
    EXPECT_FALSE(index.answeredByAnother(""));
    // Its own entry does not stand against an application, another's does.
    const std::set<std::string> own{"/home/u/.local/share/applications/appimagekit_1-Mail.desktop"};
    EXPECT_FALSE(index.answeredByAnother("mail", own));
    EXPECT_TRUE(index.answeredByAnother("mail"));
    // Leaving out the desktop entry still leaves the empty source for evolution, while mail had
    // only the one source that was left out.
    EXPECT_TRUE(index.answeredByAnother("evolution", {"/usr/share/applications/org.gnome.Evolution.desktop"}));
}

} // namespace
} // namespace corvella
