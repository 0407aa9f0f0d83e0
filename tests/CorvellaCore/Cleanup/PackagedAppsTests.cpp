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
    return file ? file->value(group, key) : std::nullopt;
}
std::optional<std::string> desktopEntryValue(std::string_view text, std::string_view key) {
    return entryValue(text, "Desktop Entry", key);
}
// The program of an Exec line, and the Flatpak app it runs, as the index reads them.
std::optional<std::string> execProgram(std::string_view exec) {
    const auto arguments = LaunchCommand::desktopExecArguments(exec);
    return arguments && !arguments->empty() ? std::optional(arguments->front()) : std::nullopt;
}
std::optional<std::string> flatpakRunID(std::string_view exec) {
    const auto arguments = LaunchCommand::desktopExecArguments(exec);
    return arguments ? LaunchCommand::flatpakApplication(*arguments) : std::nullopt;
}

TEST(PackagedAppsTest, EntryValuesComeFromTheirOwnGroupOnly) {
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
    EXPECT_EQ(entryValue("[Application]\nname=org.test.Hello\n", "Application", "name"),
              "org.test.Hello");
    EXPECT_EQ(entryValue("[Runtime]\nname=org.test.Platform\n", "Application", "name"), std::nullopt);
    EXPECT_EQ(desktopEntryValue("", "Name"), std::nullopt);
}

TEST(PackagedAppsTest, ExecLinesNameTheirProgramAndTheFlatpakTheyRun) {
    const struct {
        const char* exec;
        std::optional<std::string> program;
        std::optional<std::string> flatpak;
    } cases[] = {
        {"/home/u/Applications/Editor.AppImage %U", "/home/u/Applications/Editor.AppImage", std::nullopt},
        {"\"/home/u/My Apps/Editor.AppImage\" --new", "/home/u/My Apps/Editor.AppImage", std::nullopt},
        {"\"/home/u/a \\\"b\\\"\"", "/home/u/a \"b\"", std::nullopt},
        {"/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=hello org.test.Hello %U", "/usr/bin/flatpak",
         "org.test.Hello"},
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

TEST(PackagedAppsTest, FlatpakIDsHaveThreePartsOfTheirOwnCharacters) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"org.test.Hello", true},  {"org.gnome.Text-Editor", true},  {"org.my-company.App", false},
        {"io.github.x_y.App2", true}, {"org.test", false},           {"org..Hello", false},
        {"org.test.Hello.", false}, {"org.3d.Viewer", false},         {".removed", false},
        {"org.test.Hé", false},    {"", false},                      {"org/test.Hello.x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackagedApps::isFlatpakID(c.name), c.valid);
    }
    EXPECT_FALSE(PackagedApps::isFlatpakID("a.b." + std::string(300, 'c')));
}

TEST(PackagedAppsTest, AppImagesAreKnownByTheirMarkOrTheirName) {
    EXPECT_TRUE(PackagedApps::isAppImageHeader("\x7f" "ELF\x02\x01\x01\0AI\x02\0\0\0\0\0"s));
    EXPECT_TRUE(PackagedApps::isAppImageHeader("\x7f" "ELF\x02\x01\x01\0AI\x01"s));
    EXPECT_FALSE(PackagedApps::isAppImageHeader("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0"s)); // a plain program
    EXPECT_FALSE(PackagedApps::isAppImageHeader("#!/bin/sh\nAI\x02"s));
    EXPECT_FALSE(PackagedApps::isAppImageHeader("\x7f" "ELF"));

    EXPECT_TRUE(PackagedApps::hasAppImageName("Editor-1.2-x86_64.AppImage"));
    EXPECT_TRUE(PackagedApps::hasAppImageName("editor.appimage"));
    EXPECT_FALSE(PackagedApps::hasAppImageName(".AppImage"));
    EXPECT_FALSE(PackagedApps::hasAppImageName("Editor.AppImage.zs-sync"));
    EXPECT_EQ(PackagedApps::appImageStem("Editor-1.2.APPIMAGE"), "Editor-1.2");
    EXPECT_EQ(PackagedApps::appImageStem("editor"), "editor");
}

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

TEST(PackagedAppsTest, AFlatpakSandboxIsKnownByItsScope) {
    const struct {
        const char* cgroup;
        std::optional<std::string> id;
    } cases[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.test.Hello-4242.scope\n",
         "org.test.Hello"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.gnome.Text-Editor-77.scope\n",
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

// 7-Zip's listing of an image's top-level "*.desktop" entries: only one regular file of a fitting
// size and name declares anything.
TEST(PackagedAppsTest, AnImageDeclaresItsOneTopLevelDesktopEntry) {
    const auto entry = [](const std::string& path, const std::string& mode = "-rw-r--r--",
                          const std::string& size = "67") {
        return "Path = " + path + "\nFolder = " + (mode.starts_with('d') ? "+" : "-") + "\nSize = " + size +
               "\nPacked Size = 0\nModified = 2026-12-15 11:56:47\nMode = " + mode +
               "\nUser ID = 0\nGroup ID = 0\n\n";
    };
    const struct {
        const char* name;
        std::string listing;
        std::optional<std::string> declared;
    } cases[] = {
        {"one entry", entry("org.example.Foo.desktop"), "org.example.Foo.desktop"},
        {"beside a link", entry("link.desktop", "lrwxrwxrwx", "23") + entry("org.example.Foo.desktop"),
         "org.example.Foo.desktop"},
        {"at the size limit", entry("Foo.desktop", "-rw-r--r--", "65536"), "Foo.desktop"},
        {"line ends of another system",
         "Path = Foo.desktop\r\nFolder = -\r\nSize = 5\r\nMode = -rw-------\r\n", "Foo.desktop"},
        {"nothing listed", "", std::nullopt},
        {"only a link", entry("org.example.Foo.desktop", "lrwxrwxrwx", "40"), std::nullopt},
        {"a folder of that name", entry("org.example.Foo.desktop", "drwxr-xr-x", ""), std::nullopt},
        {"nested", entry("usr/share/applications/org.example.Foo.desktop"), std::nullopt},
        {"over the limit", entry("org.example.Foo.desktop", "-rw-r--r--", "65537"), std::nullopt},
        {"huge", entry("org.example.Foo.desktop", "-rw-r--r--", "99999999999999999999999"), std::nullopt},
        {"no size", entry("org.example.Foo.desktop", "-rw-r--r--", ""), std::nullopt},
        {"two entries", entry("a.desktop") + entry("b.desktop"), std::nullopt},
        {"one of them huge", entry("a.desktop") + entry("b.desktop", "-rw-r--r--", "1000000"), std::nullopt},
        {"only the ending", entry(".desktop"), std::nullopt},
        {"not an id", entry("Foo Bar.desktop"), std::nullopt},
        {"a hidden name", entry(".Foo.desktop"), std::nullopt},
        {"an option's name", entry("-Foo.desktop"), std::nullopt},
        {"a wildcard", entry("Foo*.desktop"), std::nullopt},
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
        EXPECT_EQ(PackagedApps::embeddedEntryName(c.listing, 64 * 1024), c.declared);
    }
}

} // namespace
} // namespace corvella
