// The desktop's shortcuts through the desktop settings module, loaded on first use: never outside
// GNOME, absent when the module cannot be loaded, and the module's own answers once it is.
#include "Host/Linux/DBus/LinuxSymbolicHotKeysLoader.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace corvella::host;

namespace {

const std::filesystem::path builtModule = CORVELLA_TEST_DESKTOP_SETTINGS_MODULE;
constexpr const char* installedSchema = "/usr/share/glib-2.0/schemas/org.gnome.desktop.wm.keybindings.gschema.xml";

bool mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

void expectAbsent(LinuxSymbolicHotKeysLoader& hotKeys) {
    EXPECT_FALSE(hotKeys.canSetEnabled());
    EXPECT_FALSE(hotKeys.canReadEnabled());
    EXPECT_NE(hotKeys.setEnabled(1, false), 0);
    // What cannot be read is taken as on, as the system's own default.
    EXPECT_TRUE(hotKeys.isEnabled(1));
    EXPECT_FALSE(hotKeys.loaded());
}

} // namespace

// A module once loaded stays for the rest of the process: whether one is loaded is checked in a
// process where no earlier test loaded it.

TEST(LinuxSymbolicHotKeysLoaderTest, OutsideGnomeOrWithoutAUsableModuleTheShortcutsAreAbsent) {
    if (corvella::test::ranInFreshProcess(mapped("corvella-desktop-settings.so")))
        return;
    corvella::test::TemporaryDirectory folder;
    const auto notAModule = folder.file("corvella-desktop-settings.so");
    std::ofstream(notAModule) << "not a library";
    struct Case {
        const char* what;
        std::vector<std::filesystem::path> candidates;
        std::string desktop;
    };
    const std::vector<Case> cases = {
        {"another desktop", {builtModule}, "KDE"},
        {"no desktop named", {builtModule}, ""},
        {"no module", {folder.file("missing/corvella-desktop-settings.so")}, "GNOME"},
        {"a file that is no module", {notAModule}, "ubuntu:GNOME"},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.what);
        LinuxSymbolicHotKeysLoader hotKeys(example.candidates, example.desktop);
        expectAbsent(hotKeys);
    }
    // Nothing was loaded for the other desktops.
    EXPECT_FALSE(mapped("corvella-desktop-settings.so"));
}

TEST(LinuxSymbolicHotKeysLoaderTest, OnGnomeTheModuleIsLoadedOnFirstUseAndTurnsTheShortcutsOffAndOn) {
    if (corvella::test::ranInFreshProcess(mapped("corvella-desktop-settings.so")))
        return;
    corvella::test::TemporaryDirectory directory;
    const auto schemas = directory.path() / "schemas";
    std::filesystem::create_directories(schemas);
    std::error_code error;
    std::filesystem::copy_file(installedSchema, schemas / "org.gnome.desktop.wm.keybindings.gschema.xml", error);
    if (error)
        GTEST_SKIP() << "the desktop's key-binding schema is not installed";
    const std::string compile = "glib-compile-schemas '" + schemas.string() + "' 2>/dev/null";
    if (std::system(compile.c_str()) != 0)
        GTEST_SKIP() << "glib-compile-schemas is not installed";
    // The settings live in memory only: the user's settings are never touched.
    const corvella::test::ScopedEnvironment schemaDirectory("GSETTINGS_SCHEMA_DIR", schemas.string());
    const corvella::test::ScopedEnvironment backend("GSETTINGS_BACKEND", "memory");
    const corvella::test::ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");

    LinuxSymbolicHotKeysLoader hotKeys({directory.file("missing.so"), builtModule}, "ubuntu:GNOME");
    EXPECT_FALSE(mapped("corvella-desktop-settings.so")) << "nothing loads the module before it is used";
    ASSERT_TRUE(hotKeys.canSetEnabled());
    EXPECT_TRUE(hotKeys.loaded());
    EXPECT_TRUE(mapped("corvella-desktop-settings.so"));
    ASSERT_TRUE(hotKeys.canReadEnabled());
    EXPECT_TRUE(hotKeys.isEnabled(2));
    ASSERT_EQ(hotKeys.setEnabled(2, false), 0);
    EXPECT_FALSE(hotKeys.isEnabled(2));
    EXPECT_EQ(hotKeys.setEnabled(2, true), 0);
    EXPECT_TRUE(hotKeys.isEnabled(2));
    EXPECT_NE(hotKeys.setEnabled(3, false), 0);
}
