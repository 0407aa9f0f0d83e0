// The desktop's application-switching shortcuts through GSettings, over a key file of the test's own
// (the user's settings are never touched), with the desktop's schema compiled into a folder of the
// test; skipped where the schema or its compiler is not installed.
#include "Host/Linux/DBus/LinuxSymbolicHotKeys.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace corvella::host;

namespace {

constexpr const char* installedSchema = "/usr/share/glib-2.0/schemas/org.gnome.desktop.wm.keybindings.gschema.xml";
constexpr const char* group = "[org/gnome/desktop/wm/keybindings]";

// The desktop's key-binding schema compiled into a folder of the test, and the settings in a key
// file there (the user's settings are never touched); `missing` says why not where the schema or
// its compiler is not installed.
class GnomeKeyBindings {
public:
    GnomeKeyBindings() {
        const auto schemas = directory_.path() / "schemas";
        std::filesystem::create_directories(schemas);
        std::error_code error;
        std::filesystem::copy_file(installedSchema, schemas / "org.gnome.desktop.wm.keybindings.gschema.xml", error);
        if (error) {
            missing_ = "the desktop's key-binding schema is not installed";
            return;
        }
        const std::string compile = "glib-compile-schemas '" + schemas.string() + "' 2>/dev/null";
        if (std::system(compile.c_str()) != 0) {
            missing_ = "glib-compile-schemas is not installed";
            return;
        }
        schemaDirectory_.emplace("GSETTINGS_SCHEMA_DIR", schemas.string());
    }

    const std::string& missing() const { return missing_; }
    std::filesystem::path keyFile() const { return directory_.path() / "keybindings.ini"; }
    std::filesystem::path record() const { return directory_.path() / "state" / "taken-app-switcher-keys"; }

    // The user's lists before the program runs: "switch-applications=['<Alt>Tab']" lines.
    void write(const std::string& lines) const { std::ofstream(keyFile()) << group << "\n" << lines << "\n"; }
    // The stored value of `key` as GSettings writes it; empty while the key follows the default.
    std::string stored(const std::string& key) const {
        std::ifstream file(keyFile());
        std::string line;
        while (std::getline(file, line))
            if (line.starts_with(key + "="))
                return line.substr(key.size() + 1);
        return {};
    }

private:
    corvella::test::TemporaryDirectory directory_;
    std::string missing_;
    std::optional<corvella::test::ScopedEnvironment> schemaDirectory_;
};

} // namespace

TEST(LinuxSymbolicHotKeysTest, OnlyAltTabLeavesTheDefaultListsAndAnotherProcessGivesExactlyThatBack) {
    GnomeKeyBindings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    ASSERT_TRUE(LinuxSymbolicHotKeys::hasSchema());

    LinuxSymbolicHotKeys hotKeys(gnome.keyFile(), gnome.record());
    ASSERT_TRUE(hotKeys.canSetEnabled());
    ASSERT_TRUE(hotKeys.canReadEnabled());
    EXPECT_TRUE(hotKeys.isEnabled(1));
    EXPECT_TRUE(hotKeys.isEnabled(2));

    ASSERT_EQ(hotKeys.setEnabled(1, false), 0);
    ASSERT_EQ(hotKeys.setEnabled(2, false), 0);
    EXPECT_FALSE(hotKeys.isEnabled(1));
    EXPECT_FALSE(hotKeys.isEnabled(2));
    // Super+Tab still switches applications.
    EXPECT_EQ(gnome.stored("switch-applications"), "['<Super>Tab']");
    EXPECT_EQ(gnome.stored("switch-applications-backward"), "['<Shift><Super>Tab']");

    // Another process (the watchdog, or the next run) sees the same state and gives back what was
    // taken: the lists are the desktop's default again, and follow it.
    {
        LinuxSymbolicHotKeys watchdog(gnome.keyFile(), gnome.record());
        EXPECT_FALSE(watchdog.isEnabled(1));
        EXPECT_EQ(watchdog.setEnabled(1, true), 0);
        EXPECT_EQ(watchdog.setEnabled(2, true), 0);
    }
    EXPECT_EQ(gnome.stored("switch-applications"), "");
    EXPECT_EQ(gnome.stored("switch-applications-backward"), "");
    EXPECT_FALSE(std::filesystem::exists(gnome.record())) << "nothing is left to give back";
    LinuxSymbolicHotKeys later(gnome.keyFile(), gnome.record());
    EXPECT_TRUE(later.isEnabled(1));
    EXPECT_TRUE(later.isEnabled(2));
    // Turning on again with nothing taken changes nothing.
    EXPECT_EQ(later.setEnabled(1, true), 0);
    EXPECT_EQ(gnome.stored("switch-applications"), "");

    // Only the two application-switching shortcuts are known.
    EXPECT_NE(hotKeys.setEnabled(3, false), 0);
}

TEST(LinuxSymbolicHotKeysTest, AUsersOwnListLosesOnlyAltTabAndGetsItBackInItsPlace) {
    GnomeKeyBindings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    struct Case {
        const char* what;
        std::string before;
        std::string whileOff;
        bool heldBefore;
    };
    const std::vector<Case> cases = {
        {"Alt+Tab first, beside shortcuts that are not it", "['<Mod1>tab', '<Super>Tab', '<Primary><Alt>Tab']",
         "['<Super>Tab', '<Primary><Alt>Tab']", true},
        {"twice in two spellings", "['<Alt>Tab', '<Super>Tab', '<Mod1>Tab']", "['<Super>Tab']", true},
        {"only Alt+Tab", "['<Alt>Tab']", "[]", true},
        {"no Alt+Tab at all", "['<Super>Tab']", "['<Super>Tab']", false},
        {"emptied by the user", "@as []", "@as []", false},
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.what);
        gnome.write("switch-applications=" + example.before);
        std::filesystem::remove(gnome.record());
        LinuxSymbolicHotKeys hotKeys(gnome.keyFile(), gnome.record());
        EXPECT_EQ(hotKeys.isEnabled(1), example.heldBefore);
        EXPECT_EQ(hotKeys.setEnabled(1, false), 0);
        EXPECT_FALSE(hotKeys.isEnabled(1));
        EXPECT_EQ(gnome.stored("switch-applications"), example.whileOff);
        EXPECT_EQ(hotKeys.setEnabled(1, true), 0);
        EXPECT_EQ(hotKeys.isEnabled(1), example.heldBefore);
        EXPECT_EQ(gnome.stored("switch-applications"), example.before);
    }
}

TEST(LinuxSymbolicHotKeysTest, AltTabPutBackElsewhereIsTakenAgainAndGivenBackOnce) {
    GnomeKeyBindings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    gnome.write("switch-applications=['<Alt>Tab', '<Super>Tab', '<Super>F1']");
    LinuxSymbolicHotKeys hotKeys(gnome.keyFile(), gnome.record());
    ASSERT_EQ(hotKeys.setEnabled(1, false), 0);

    // The user (or the settings panel) puts it back while the switcher holds it.
    gnome.write("switch-applications=['<Super>Tab', '<Super>F1', '<Alt>Tab']");
    LinuxSymbolicHotKeys elsewhere(gnome.keyFile(), gnome.record());
    EXPECT_TRUE(elsewhere.isEnabled(1));
    ASSERT_EQ(elsewhere.setEnabled(1, false), 0);
    EXPECT_EQ(gnome.stored("switch-applications"), "['<Super>Tab', '<Super>F1']");
    ASSERT_EQ(elsewhere.setEnabled(1, true), 0);
    EXPECT_EQ(gnome.stored("switch-applications"), "['<Super>Tab', '<Super>F1', '<Alt>Tab']")
        << "one Alt+Tab, in its latest place";
}

// A switcher that holds Alt+Tab hears when it is put back elsewhere, without looking on a timer;
// a change of another shortcut of the schema is not told.
TEST(LinuxSymbolicHotKeysTest, AChangeOfTheSwitchersKeysElsewhereIsTold) {
    GnomeKeyBindings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    if (!QCoreApplication::instance())
        GTEST_SKIP() << "no event loop to deliver the settings store's changes";
    gnome.write("switch-applications=['<Alt>Tab', '<Super>Tab']");
    LinuxSymbolicHotKeys hotKeys(gnome.keyFile(), gnome.record());
    int told = 0;
    Subscription changes = hotKeys.observeChanges([&] { ++told; });
    ASSERT_TRUE(changes.isActive());
    const auto waitForTold = [&](int count) {
        const QDeadlineTimer deadline(5000);
        while (told < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return told >= count;
    };

    gnome.write("switch-applications=['<Alt>Tab', '<Super>Tab']\nswitch-windows=['<Alt>grave']");
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(told, 0) << "another shortcut is no change of the switcher's";

    LinuxSymbolicHotKeys elsewhere(gnome.keyFile(), gnome.record());
    ASSERT_EQ(elsewhere.setEnabled(1, false), 0);
    EXPECT_TRUE(waitForTold(1));
    EXPECT_FALSE(hotKeys.isEnabled(1));

    changes.reset();
    const int before = told;
    ASSERT_EQ(elsewhere.setEnabled(1, true), 0);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(told, before) << "told after the subscription ended";
}

TEST(LinuxSymbolicHotKeysTest, NothingIsTakenThatCouldNotBeGivenBack) {
    GnomeKeyBindings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    // The record's folder cannot be made: a file stands where it would be.
    const auto blocked = gnome.keyFile().parent_path() / "blocked";
    std::ofstream(blocked) << "";
    LinuxSymbolicHotKeys hotKeys(gnome.keyFile(), blocked / "taken-app-switcher-keys");
    EXPECT_NE(hotKeys.setEnabled(1, false), 0);
    EXPECT_TRUE(hotKeys.isEnabled(1));
    EXPECT_EQ(gnome.stored("switch-applications"), "");
}

TEST(LinuxSymbolicHotKeysTest, WhichAcceleratorsAreTheSwitchersKeys) {
    struct Case {
        std::int32_t hotKey;
        const char* accelerator;
        bool switcher;
    };
    const std::vector<Case> cases = {
        {1, "<Alt>Tab", true},
        {1, "<Mod1>tab", true},
        {1, "<alt>TAB", true},
        {1, "<Super>Tab", false},
        {1, "<Control><Alt>Tab", false},
        {1, "<Shift><Alt>Tab", false},
        {1, "<Alt>", false},
        {1, "<Alt", false},
        {1, "Tab", false},
        {2, "<Shift><Alt>Tab", true},
        {2, "<Alt><Shift>ISO_Left_Tab", true},
        {2, "<Alt>Tab", false},
        {2, "<Shift><Super>Tab", false},
        {3, "<Alt>Tab", false},
    };
    for (const Case& example : cases)
        EXPECT_EQ(LinuxSymbolicHotKeys::isSwitcherAccelerator(example.hotKey, example.accelerator), example.switcher)
            << example.hotKey << " " << example.accelerator;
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
