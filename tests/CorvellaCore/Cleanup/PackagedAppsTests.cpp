/*
 * Checks how AppImages and Flatpaks are recognised from text and bytes alone. Small helpers join
 * the key-file reader and the command splitter to find an entry's values, its program and the
 * Flatpak it runs. Further tables cover identifiers, file headers, file names and control groups.
 * The last part follows the steps for reading a desktop entry out of an image: pick the one
 * declared at the top, resolve it if it is a link, then confirm that the target is one regular
 * file.
 */
#include "CorvellaCore/Cleanup/KeyFile.h"
#include "CorvellaCore/Cleanup/LaunchCommand.h"
#include "CorvellaCore/Cleanup/PackagedApps.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using namespace std::string_literals;

// What the index reads of desktop entries and Flatpak metadata, through the one key-file reader.
std::optional<std::string> entryValue(std::string_view text, std::string_view group, std::string_view key) {
    const auto file = KeyFile::parse(text, KeyFile::Syntax::desktopEntry);
    // A text that cannot be parsed and a key that is absent both end as no value, so callers
    // cannot tell them apart. A key that is present but empty gives an empty text.
    return file ? file->value(group, key) : std::nullopt;
}
std::optional<std::string> desktopEntryValue(std::string_view text, std::string_view key) {
    return entryValue(text, "Desktop Entry", key);
}
// The program of an Exec line, and the Flatpak app it runs, as the index reads them.
std::optional<std::string> execProgram(std::string_view exec) {
    const auto arguments = LaunchCommand::desktopExecArguments(exec);
    // The emptiness check must come before front(): a blank line splits into an empty list, not
    // into no value.
    return arguments && !arguments->empty() ? std::optional(arguments->front()) : std::nullopt;
}
std::optional<std::string> flatpakRunID(std::string_view exec) {
    const auto arguments = LaunchCommand::desktopExecArguments(exec);
    // No emptiness check is needed here, since flatpakApplication accepts an empty list and finds
    // no application in it.
    return arguments ? LaunchCommand::flatpakApplication(*arguments) : std::nullopt;
}

TEST(PackagedAppsTest, EntryValuesComeFromTheirOwnGroupOnly) {
    // The first "Name" belongs to another group and must not win, and "Name[vi]" is a key of its
    // own. Spaces around key and value are trimmed, so " Name = Editor " gives "Editor". The group
    // header still counts with a carriage return at its end. "Icon" stands after the next header
    // and so is not found.
    const std::string entry = "# a comment\n"
                              "[Desktop Action new]\nName=New Window\n"
                              "[Desktop Entry]\r\n"
                              "Name[vi]=Trình soạn\n"
                              " Name = Editor \n"
                              "Exec=\"/home/u/Applications/My Editor.AppImage\" %U\n"
                              "Empty=\n"
                              "[X-Other]\nIcon=other\n";
    EXPECT_EQ(desktopEntryValue(entry, "Name"), "Editor");
    EXPECT_EQ(desktopEntryValue(entry, "Empty"), "");
    EXPECT_EQ(desktopEntryValue(entry, "Icon"), std::nullopt);
    EXPECT_EQ(entryValue(entry, "Desktop Action new", "Name"), "New Window");
    EXPECT_EQ(entryValue("[Application]\nname=org.test.Hello\n", "Application", "name"), "org.test.Hello");
    EXPECT_EQ(entryValue("[Runtime]\nname=org.test.Platform\n", "Application", "name"), std::nullopt);
    EXPECT_EQ(desktopEntryValue("", "Name"), std::nullopt);
}

TEST(PackagedAppsTest, ExecLinesNameTheirProgramAndTheFlatpakTheyRun) {
    const struct {
        const char* exec;
        std::optional<std::string> program;
        // The program is reported even when no Flatpak is found: "flatpak info org.test.Hello"
        // gives "flatpak" and no id.
        std::optional<std::string> flatpak;
    } cases[] = {
        {"/home/u/Applications/Editor.AppImage %U", "/home/u/Applications/Editor.AppImage", std::nullopt},
        {"\"/home/u/My Apps/Editor.AppImage\" --new", "/home/u/My Apps/Editor.AppImage", std::nullopt},
        {"\"/home/u/a \\\"b\\\"\"", "/home/u/a \"b\"", std::nullopt},
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=hello org.test.Hello %U",
         "/usr/bin/flatpak", "org.test.Hello"},
        {"flatpak run org.test.Hello", "flatpak", "org.test.Hello"},
        {"flatpak info org.test.Hello", "flatpak", std::nullopt},
        {"flatpak run not-an-id", "flatpak", std::nullopt},
        {"myflatpak run org.test.Hello", "myflatpak", std::nullopt},
        {"   ", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(execProgram(c.exec), c.program);
        EXPECT_EQ(flatpakRunID(c.exec), c.flatpak);
    }
}

// Three parts are the minimum, as "io.github.x_y.App2" has four. A dash is accepted in the last
// part but not before it, so "org.gnome.Text-Editor" passes and "org.my-company.App" fails. An
// empty part, a part that starts with a digit, a slash or a letter outside ASCII makes the id
// invalid.
TEST(PackagedAppsTest, FlatpakIDsHaveThreePartsOfTheirOwnCharacters) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"org.test.Hello", true},
        {"org.gnome.Text-Editor", true},
        {"org.my-company.App", false},
        {"io.github.x_y.App2", true},
        {"org.test", false},
        {"org..Hello", false},
        {"org.test.Hello.", false},
        {"org.3d.Viewer", false},
        {".removed", false},
        {"org.test.Hé", false},
        {"", false},
        {"org/test.Hello.x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackagedApps::isFlatpakID(c.name), c.valid);
    }
    // The form is right here and the length alone makes it fail.
    EXPECT_FALSE(PackagedApps::isFlatpakID("a.b." + std::string(300, 'c')));
}

TEST(PackagedAppsTest, AppImagesAreKnownByTheirMarkOrTheirName) {
    // The literal is split after "\x7f" because the "E" would otherwise be read as another hex
    // digit. The s suffix keeps the zero bytes, at which a plain C string would end. The mark is
    // "AI" at offsets 8 and 9, followed by 1 or 2.
    EXPECT_TRUE(PackagedApps::isAppImageHeader("\x7f"
                                               "ELF\x02\x01\x01\0AI\x02\0\0\0\0\0"s));
    // Eleven bytes are enough, as the mark ends at offset 10.
    EXPECT_TRUE(PackagedApps::isAppImageHeader("\x7f"
                                               "ELF\x02\x01\x01\0AI\x01"s));
    EXPECT_FALSE(PackagedApps::isAppImageHeader("\x7f"
                                                "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0"s)); // a plain program
    // The letters of the mark do not count without the ELF start.
    EXPECT_FALSE(PackagedApps::isAppImageHeader("#!/bin/sh\nAI\x02"s));
    // A header cut off before the mark must be refused without reading past its end.
    EXPECT_FALSE(PackagedApps::isAppImageHeader("\x7f"
                                                "ELF"));

    EXPECT_TRUE(PackagedApps::hasAppImageName("Editor-1.2-x86_64.AppImage"));
    EXPECT_TRUE(PackagedApps::hasAppImageName("editor.appimage"));
    // A name that is nothing but the ending has no stem and does not count.
    EXPECT_FALSE(PackagedApps::hasAppImageName(".AppImage"));
    EXPECT_FALSE(PackagedApps::hasAppImageName("Editor.AppImage.zs-sync"));
    EXPECT_EQ(PackagedApps::appImageStem("Editor-1.2.APPIMAGE"), "Editor-1.2");
    // A name without the ending comes back unchanged.
    EXPECT_EQ(PackagedApps::appImageStem("editor"), "editor");
}

// The prefix is "appimagekit_", hex digits and a dash, so
// "appimagekit_0f3c-org.example.Editor.desktop" gives "org.example.Editor". If the middle is not
// hex, as with "xyz", or nothing follows the dash, only ".desktop" is removed.
TEST(PackagedAppsTest, IntegratedEntriesLoseTheIntegratorsPrefix) {
    const struct {
        const char* file;
        const char* identifier;
    } cases[] = {
        {"appimagekit_0f3c9d2e1b4a5968778899aabbccddee-Editor.desktop", "Editor"},
        {"appimagekit_0f3c-org.example.Editor.desktop", "org.example.Editor"},
        {"appimagekit_xyz-Editor.desktop", "appimagekit_xyz-Editor"},
        {"appimagekit_0f3c-.desktop", "appimagekit_0f3c-"},
        {"org.example.Editor.desktop", "org.example.Editor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(PackagedApps::integratedIdentifier(c.file), c.identifier);
    }
}

// The id stands between "app-flatpak-" and the last dash, which matters for ids that contain one:
// "org.gnome.Text-Editor-77" splits into "org.gnome.Text-Editor" and 77. What follows that dash
// must be a number, and the unit must end in ".scope".
TEST(PackagedAppsTest, AFlatpakSandboxIsKnownByItsScope) {
    const struct {
        const char* cgroup;
        std::optional<std::string> id;
    } cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.test.Hello-4242.scope\n",
         "org.test.Hello"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-flatpak-org.gnome.Text-Editor-77.scope\n",
         "org.gnome.Text-Editor"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.test.Hello-4242.scope\n",
         std::nullopt},
        {"0::/user.slice/app.slice/app-flatpak-org.test.Hello-abc.scope\n", std::nullopt},
        {"0::/user.slice/app.slice/app-flatpak-org.test.Hello-12.service\n", std::nullopt},
        {"0::/\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cgroup);
        EXPECT_EQ(PackagedApps::flatpakIDOfControlGroups(c.cgroup), c.id);
    }
}

// 7-Zip's technical listing of an image's entries, as it prints one entry.
std::string listed(const std::string& path, const std::string& mode = "-rw-r--r--",
                   const std::string& size = "67") {
    // The folder mark follows from the mode, so a row cannot contradict itself by accident. The
    // blank line at the end separates one entry from the next, which lets rows be built by joining
    // calls.
    return "Path = " + path + "\nFolder = " + (mode.starts_with('d') ? "+" : "-") + "\nSize = " + size +
           "\nPacked Size = 0\nModified = 2026-12-15 11:56:47\nMode = " + mode +
           "\nUser ID = 0\nGroup ID = 0\n\n";
}

// 7-Zip's listing of an image's top-level "*.desktop" entries: only one regular file, or where there
// is none one link, of a fitting size and name declares anything.
TEST(PackagedAppsTest, AnImageDeclaresItsOneTopLevelDesktopEntry) {
    using Entry = PackagedApps::EmbeddedEntry;
    // The size of a link is the length of its target: the default 46 fits
    // "usr/share/applications/org.example.Foo.desktop", and 23 fits "org.example.Foo.desktop".
    const auto link = [](const std::string& path, const std::string& size = "46") {
        return listed(path, "lrwxrwxrwx", size);
    };
    const struct {
        const char* name;
        // Nested paths are ignored, and a link is considered only when no regular file stands at
        // the top. One over the limit still blocks it, so "a.desktop" as a link beside a huge
        // "b.desktop" declares nothing. A stray line or a repeated field spoils the whole listing.
        // The garbage row passes its length of 15 because it contains zero bytes.
        std::string listing;
        // The flag is true when the entry is a link, whose target must then be resolved before
        // anything is read.
        std::optional<Entry> declared;
    } cases[] = {
        {"one entry", listed("org.example.Foo.desktop"), Entry{"org.example.Foo.desktop", false}},
        {"beside a link", link("link.desktop", "23") + listed("org.example.Foo.desktop"),
         Entry{"org.example.Foo.desktop", false}},
        {"at the size limit", listed("Foo.desktop", "-rw-r--r--", "65536"), Entry{"Foo.desktop", false}},
        {"line ends of another system",
         "Path = Foo.desktop\r\nFolder = -\r\nSize = 5\r\nMode = -rw-------\r\n",
         Entry{"Foo.desktop", false}},
        {"only a link", link("org.example.Foo.desktop"), Entry{"org.example.Foo.desktop", true}},
        {"a link beside a nested entry",
         link("org.example.Foo.desktop") + listed("usr/share/applications/org.example.Foo.desktop"),
         Entry{"org.example.Foo.desktop", true}},
        {"nothing listed", "", std::nullopt},
        {"two links", link("a.desktop") + link("b.desktop"), std::nullopt},
        {"a link of a huge target", link("org.example.Foo.desktop", "65537"), std::nullopt},
        {"a link whose name is no id", link("Foo Bar.desktop"), std::nullopt},
        {"a link beside an entry over the limit",
         link("a.desktop") + listed("b.desktop", "-rw-r--r--", "1000000"), std::nullopt},
        {"a folder of that name", listed("org.example.Foo.desktop", "drwxr-xr-x", ""), std::nullopt},
        {"a device of that name", listed("org.example.Foo.desktop", "crw-r--r--", "0"), std::nullopt},
        {"nested", listed("usr/share/applications/org.example.Foo.desktop"), std::nullopt},
        {"over the limit", listed("org.example.Foo.desktop", "-rw-r--r--", "65537"), std::nullopt},
        {"huge", listed("org.example.Foo.desktop", "-rw-r--r--", "99999999999999999999999"), std::nullopt},
        {"no size", listed("org.example.Foo.desktop", "-rw-r--r--", ""), std::nullopt},
        {"two entries", listed("a.desktop") + listed("b.desktop"), std::nullopt},
        {"one of them huge", listed("a.desktop") + listed("b.desktop", "-rw-r--r--", "1000000"),
         std::nullopt},
        {"only the ending", listed(".desktop"), std::nullopt},
        {"not an id", listed("Foo Bar.desktop"), std::nullopt},
        {"a hidden name", listed(".Foo.desktop"), std::nullopt},
        {"an option's name", listed("-Foo.desktop"), std::nullopt},
        {"a wildcard", listed("Foo*.desktop"), std::nullopt},
        {"a stray line", "Path = Foo.desktop\nFolder = -\nSize = 5\nMode = -rw-r--r--\nPath: x\n",
         std::nullopt},
        {"a field twice", "Path = x\nPath = Foo.desktop\nFolder = -\nSize = 5\nMode = -rw-r--r--\n",
         std::nullopt},
        {"no path", "Folder = -\nSize = 5\nMode = -rw-r--r--\n", std::nullopt},
        {"no mode", "Path = Foo.desktop\nFolder = -\nSize = 5\n", std::nullopt},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0 = ?\n",
                     15),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit of 65536 bytes is inclusive: 65536 is accepted and 65537 refused. The row with
        // 23 digits exceeds a 64-bit integer and must be refused, not wrapped to a small size.
        EXPECT_EQ(PackagedApps::embeddedEntry(c.listing, 64 * 1024), c.declared);
    }
}

// A link at the top of an image leads to a path inside the image, or nowhere.
TEST(PackagedAppsTest, ALinkAtTheTopOfAnImageStaysInsideIt) {
    const struct {
        // A std::string and not a C string, because one row holds a zero byte in the middle of its
        // 12 characters.
        std::string target;
        // The path is resolved part by part. In "usr/lib/../share/Foo.desktop" the ".." takes back
        // "lib", giving "usr/share/Foo.desktop". In "a/../../Foo.desktop" the second ".." would
        // climb above the top, so there is no result. "usr/.." ends at the top itself and names no
        // file. Absolute paths, line breaks, zero bytes and backslashes are refused as well.
        std::optional<std::string> inside;
    } cases[] = {
        {"usr/share/applications/org.example.Foo.desktop", "usr/share/applications/org.example.Foo.desktop"},
        {"./usr//share/./applications/Foo.desktop", "usr/share/applications/Foo.desktop"},
        {"usr/lib/../share/Foo.desktop", "usr/share/Foo.desktop"},
        {"Foo.desktop", "Foo.desktop"},
        {"a/../../Foo.desktop", std::nullopt},
        {"../Foo.desktop", std::nullopt},
        {"/usr/share/applications/Foo.desktop", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"usr/..", std::nullopt},
        {"usr/share\nPath = x", std::nullopt},
        {std::string("Foo\0.desktop", 12), std::nullopt},
        {"..\\Foo.desktop", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(PackagedApps::embeddedLinkTarget(c.target), c.inside);
    }
}

// What a link leads to is read only when the listing of its exact path is that one regular file.
TEST(PackagedAppsTest, ALinkLeadsToOneRegularFile) {
    // Already in the resolved form that embeddedLinkTarget returns, since the listing is compared
    // with the exact path.
    const std::string path = "usr/share/applications/Foo.desktop";
    const struct {
        const char* name;
        // Listing a folder also yields what it holds, which is why more than one entry is refused,
        // even the same path twice. A link is refused too, so a chain of links is not followed.
        std::string listing;
        bool file;
    } cases[] = {
        {"a regular file", listed(path), true},
        {"at the size limit", listed(path, "-rw-r--r--", "65536"), true},
        {"over the limit", listed(path, "-rw-r--r--", "65537"), false},
        {"a link", listed(path, "lrwxrwxrwx", "12"), false},
        {"a folder with what it holds", listed(path, "drwxr-xr-x", "") + listed(path + "/x.desktop"), false},
        {"another path", listed("usr/share/applications/Bar.desktop"), false},
        {"twice", listed(path) + listed(path), false},
        {"nothing", "", false},
        {"no listing", "Path: " + path + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Uses the same inclusive limit as embeddedEntry, so a link cannot lead to a file larger
        // than one that is declared directly.
        EXPECT_EQ(PackagedApps::isEmbeddedFile(c.listing, path, 64 * 1024), c.file);
    }
}

} // namespace
} // namespace corvella
