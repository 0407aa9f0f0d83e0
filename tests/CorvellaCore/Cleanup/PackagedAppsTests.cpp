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

} // namespace
} // namespace corvella
