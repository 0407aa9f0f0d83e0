// The desktop's application-switching shortcuts through GSettings, over a key file of the test's own
// (the user's settings are never touched), with the desktop's schema compiled into a folder of the
// test; skipped where the schema or its compiler is not installed.
#include "Host/Linux/LinuxSymbolicHotKeys.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace corvella::host;

namespace {

constexpr const char* installedSchema = "/usr/share/glib-2.0/schemas/org.gnome.desktop.wm.keybindings.gschema.xml";

} // namespace

TEST(LinuxSymbolicHotKeysTest, OffIsAnEmptyListAndOnTheDefaultOneSeenByASecondInstance) {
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
    const corvella::test::ScopedEnvironment schemaDirectory("GSETTINGS_SCHEMA_DIR", schemas.string());
    ASSERT_TRUE(LinuxSymbolicHotKeys::hasSchema());
    const auto file = directory.path() / "keybindings.ini";

    LinuxSymbolicHotKeys hotKeys(file);
    ASSERT_TRUE(hotKeys.canSetEnabled());
    ASSERT_TRUE(hotKeys.canReadEnabled());
    EXPECT_TRUE(hotKeys.isEnabled(1));
    EXPECT_TRUE(hotKeys.isEnabled(2));

    ASSERT_EQ(hotKeys.setEnabled(1, false), 0);
    ASSERT_EQ(hotKeys.setEnabled(2, false), 0);
    EXPECT_FALSE(hotKeys.isEnabled(1));
    std::stringstream stored;
    stored << std::ifstream(file).rdbuf();
    EXPECT_NE(stored.str().find("switch-applications=[]"), std::string::npos) << stored.str();

    // Another process (the watchdog) sees the same state and turns it back on.
    {
        LinuxSymbolicHotKeys watchdog(file);
        EXPECT_FALSE(watchdog.isEnabled(1));
        EXPECT_FALSE(watchdog.isEnabled(2));
        EXPECT_EQ(watchdog.setEnabled(1, true), 0);
        EXPECT_EQ(watchdog.setEnabled(2, true), 0);
    }
    LinuxSymbolicHotKeys later(file);
    EXPECT_TRUE(later.isEnabled(1));
    EXPECT_TRUE(later.isEnabled(2));

    // Only the two application-switching shortcuts are known.
    EXPECT_NE(hotKeys.setEnabled(3, false), 0);
}

TEST(LinuxSymbolicHotKeysTest, ListsThatNameGnome) {
    EXPECT_TRUE(LinuxSymbolicHotKeys::namesGnome("GNOME"));
    EXPECT_TRUE(LinuxSymbolicHotKeys::namesGnome("ubuntu:GNOME"));
    EXPECT_TRUE(LinuxSymbolicHotKeys::namesGnome("GNOME:GNOME-Classic"));
    EXPECT_FALSE(LinuxSymbolicHotKeys::namesGnome("GNOME-Flashback"));
    EXPECT_FALSE(LinuxSymbolicHotKeys::namesGnome("KDE"));
    EXPECT_FALSE(LinuxSymbolicHotKeys::namesGnome(""));
    EXPECT_FALSE(LinuxSymbolicHotKeys::namesGnome(nullptr));
}
