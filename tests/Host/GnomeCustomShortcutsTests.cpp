// GNOME's custom keyboard shortcuts through GSettings, over a key file of the test's own (the
// user's settings are never touched), with the desktop's schemas compiled into a folder of the
// test; skipped where a schema or its compiler is not installed. Also the same list reached through
// the desktop settings module, as the program reaches it.
#include "Host/Linux/DBus/GnomeCustomShortcuts.h"
#include "Host/Linux/DBus/LinuxDesktopShortcutsLoader.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace corvella::host;

namespace {

const std::filesystem::path builtModule = CORVELLA_TEST_DESKTOP_SETTINGS_MODULE;
constexpr const char* schemaFolder = "/usr/share/glib-2.0/schemas/";
constexpr const char* listGroup = "org/gnome/settings-daemon/plugins/media-keys";
const std::string userEntry = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/";

// The media-keys and window-manager key-binding schemas compiled into a folder of the test, and the
// settings in a key file there; `missing` says why not where they cannot be.
class GnomeSettings {
public:
    GnomeSettings() {
        const auto schemas = directory_.path() / "schemas";
        std::filesystem::create_directories(schemas);
        for (const char* schema : {"org.gnome.settings-daemon.plugins.media-keys.gschema.xml",
                                   "org.gnome.desktop.wm.keybindings.gschema.xml"}) {
            std::error_code error;
            std::filesystem::copy_file(std::string(schemaFolder) + schema, schemas / schema, error);
            if (error) {
                missing_ = std::string(schema) + " is not installed";
                return;
            }
        }
        const std::string compile = "glib-compile-schemas '" + schemas.string() + "' 2>/dev/null";
        if (std::system(compile.c_str()) != 0) {
            missing_ = "glib-compile-schemas is not installed";
            return;
        }
        schemaDirectory_.emplace("GSETTINGS_SCHEMA_DIR", schemas.string());
    }

    const std::string& missing() const { return missing_; }
    std::filesystem::path keyFile() const { return directory_.path() / "settings.ini"; }
    std::filesystem::path record() const { return directory_.path() / "state" / "desktop-shortcuts"; }

    // The user's settings before the program runs: one custom shortcut of their own, and `more`.
    void writeUserShortcut(const std::string& binding, const std::string& more = {}) const {
        std::ofstream(keyFile()) << "[" << listGroup << "]\ncustom-keybindings=['" << userEntry << "']\n\n["
                                 << listGroup << "/custom-keybindings/custom0]\nname='Terminal'\nbinding='"
                                 << binding << "'\ncommand='xterm'\n\n"
                                 << more;
    }

    // The stored value of `key` in `group`, as GSettings writes it; absent when not stored.
    std::optional<std::string> stored(const std::string& group, const std::string& key) const {
        std::ifstream file(keyFile());
        std::string line;
        std::string current;
        while (std::getline(file, line)) {
            if (line.starts_with("[")) {
                current = line.substr(1, line.size() - 2);
            } else if (current == group && line.starts_with(key + "=")) {
                return line.substr(key.size() + 1);
            }
        }
        return std::nullopt;
    }
    std::optional<std::string> list() const { return stored(listGroup, "custom-keybindings"); }
    std::optional<std::string> entry(const std::string& name, const std::string& key) const {
        return stored(std::string(listGroup) + "/custom-keybindings/corvella-" + name, key);
    }

private:
    corvella::test::TemporaryDirectory directory_;
    std::string missing_;
    std::optional<corvella::test::ScopedEnvironment> schemaDirectory_;
};

std::string listOf(const std::vector<std::string>& paths) {
    std::string text = "[";
    for (const std::string& path : paths)
        text += (text.size() > 1 ? ", '" : "'") + path + "'";
    return text + "]";
}

const std::string clipboardPath = GnomeCustomShortcuts::pathOf("clipboardPanel");
const std::string panelPath = GnomeCustomShortcuts::pathOf("togglePanel");

DesktopShortcuts::Entry clipboardEntry(const std::string& binding = "<Shift><Super>v") {
    return {"clipboardPanel", "Corvella: Open the clipboard history", binding,
            "'/opt/corvella dir/corvella' --hot-key clipboardPanel"};
}

} // namespace

TEST(GnomeCustomShortcutsTest, OurEntriesGoBesideTheUsersOwnAndOnlyOursAreChangedOrTakenOut) {
    GnomeSettings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    gnome.writeUserShortcut("<Super>t");
    GnomeCustomShortcuts shortcuts(gnome.keyFile(), gnome.record());
    ASSERT_TRUE(shortcuts.isAvailable());

    ASSERT_EQ(shortcuts.store(clipboardEntry()), DesktopShortcuts::Outcome::stored);
    EXPECT_EQ(gnome.list(), listOf({userEntry, clipboardPath}));
    EXPECT_EQ(gnome.entry("clipboardPanel", "name"), "'Corvella: Open the clipboard history'");
    EXPECT_EQ(gnome.entry("clipboardPanel", "binding"), "'<Shift><Super>v'");
    EXPECT_EQ(gnome.entry("clipboardPanel", "command"),
              "\"'/opt/corvella dir/corvella' --hot-key clipboardPanel\"");

    // A new shortcut for the action changes the entry in place; the list names it once.
    ASSERT_EQ(shortcuts.store(clipboardEntry("<Control><Alt>v")), DesktopShortcuts::Outcome::stored);
    EXPECT_EQ(gnome.list(), listOf({userEntry, clipboardPath}));
    EXPECT_EQ(gnome.entry("clipboardPanel", "binding"), "'<Control><Alt>v'");
    ASSERT_EQ(shortcuts.store({"togglePanel", "Corvella: Open or close the menu bar panel", "<Control><Alt>d",
                               "corvella --hot-key togglePanel"}),
              DesktopShortcuts::Outcome::stored);
    EXPECT_EQ(gnome.list(), listOf({userEntry, clipboardPath, panelPath}));
    EXPECT_TRUE(std::filesystem::exists(gnome.record()));

    EXPECT_TRUE(shortcuts.remove("clipboardPanel"));
    EXPECT_EQ(gnome.list(), listOf({userEntry, panelPath}));
    EXPECT_FALSE(gnome.entry("clipboardPanel", "binding"));
    EXPECT_TRUE(shortcuts.remove("clipboardPanel")) << "nothing left to take out";

    EXPECT_TRUE(shortcuts.removeAll(static_cast<std::int64_t>(::getpid())));
    EXPECT_EQ(gnome.list(), listOf({userEntry}));
    EXPECT_FALSE(gnome.entry("togglePanel", "binding"));
    EXPECT_FALSE(std::filesystem::exists(gnome.record()));
    // The user's own shortcut is as it was.
    EXPECT_EQ(gnome.stored(std::string(listGroup) + "/custom-keybindings/custom0", "binding"), "'<Super>t'");
    EXPECT_EQ(gnome.stored(std::string(listGroup) + "/custom-keybindings/custom0", "command"), "'xterm'");
}

TEST(GnomeCustomShortcutsTest, KeysAnotherShortcutHoldsInAnySpellingAreRefusedAndNothingIsWritten) {
    GnomeSettings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    struct Case {
        const char* what;
        std::string userBinding;
        std::string more; // other settings of the user
        std::string ours;
        DesktopShortcuts::Outcome outcome;
    };
    const std::string wm = "[org/gnome/desktop/wm/keybindings]\nclose=['<Primary><Alt>q']\n";
    const std::vector<Case> cases = {
        {"the user's custom shortcut, spelt otherwise", "<Super><Shift>V", "", "<Shift><Super>v",
         DesktopShortcuts::Outcome::taken},
        {"a window-manager default (Alt+Tab)", "<Super>t", "", "<Alt>Tab", DesktopShortcuts::Outcome::taken},
        {"a window-manager key the user set", "<Super>t", wm, "<Control><Alt>Q",
         DesktopShortcuts::Outcome::taken},
        {"free keys", "<Super>t", wm, "<Control><Alt>v", DesktopShortcuts::Outcome::stored},
        {"the same letter with other modifiers", "<Super><Shift>v", "", "<Super>v",
         DesktopShortcuts::Outcome::stored},
        {"not an accelerator", "<Super>t", "", "<Shift>", DesktopShortcuts::Outcome::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(gnome.record());
        gnome.writeUserShortcut(c.userBinding, c.more);
        GnomeCustomShortcuts shortcuts(gnome.keyFile(), gnome.record());
        EXPECT_EQ(shortcuts.store(clipboardEntry(c.ours)), c.outcome);
        const bool stored = c.outcome == DesktopShortcuts::Outcome::stored;
        EXPECT_EQ(gnome.list(), stored ? listOf({userEntry, clipboardPath}) : listOf({userEntry}));
        EXPECT_EQ(std::filesystem::exists(gnome.record()), stored);
    }

    // Two of our own shortcuts cannot share keys either; the entry itself may keep its own.
    gnome.writeUserShortcut("<Super>t");
    GnomeCustomShortcuts shortcuts(gnome.keyFile(), gnome.record());
    ASSERT_EQ(shortcuts.store(clipboardEntry()), DesktopShortcuts::Outcome::stored);
    EXPECT_EQ(shortcuts.store(clipboardEntry()), DesktopShortcuts::Outcome::stored);
    EXPECT_EQ(shortcuts.store({"dropZone", "Corvella: Show or hide the drop zone", "<Super><Shift>V", "c"}),
              DesktopShortcuts::Outcome::taken);
}

TEST(GnomeCustomShortcutsTest, SpellingsOfTheSameKeys) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"<Shift><Super>v", "<Super><Shift>V", true},
        {"<Primary><Alt>d", "<Control><Mod1>d", true},
        {"<Ctrl>d", "<Control>d", true},
        {"<Mod4>space", "<Super>Space", true},
        {"<Super>v", "<Shift><Super>v", false},
        {"<Alt>Tab", "<Alt>ISO_Left_Tab", false},
        {"", "", false},
        {"<Shift", "<Shift", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GnomeCustomShortcuts::sameKeys(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(GnomeCustomShortcutsTest, AfterACrashOnlyTheWriterOrTheNextRunTakesTheEntriesOut) {
    GnomeSettings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    gnome.writeUserShortcut("<Super>t");
    const auto self = static_cast<std::int64_t>(::getpid());
    {
        // The run that crashed: its entries stay in the settings, as the record does.
        GnomeCustomShortcuts crashed(gnome.keyFile(), gnome.record());
        ASSERT_EQ(crashed.store(clipboardEntry()), DesktopShortcuts::Outcome::stored);
    }
    GnomeCustomShortcuts watchdog(gnome.keyFile(), gnome.record());
    // A watchdog of another process does not take out what this one wrote.
    EXPECT_TRUE(watchdog.removeAll(self + 1));
    EXPECT_EQ(gnome.list(), listOf({userEntry, clipboardPath}));
    EXPECT_TRUE(watchdog.removeAll(self));
    EXPECT_EQ(gnome.list(), listOf({userEntry}));

    // With the record lost, the next run still finds its entries by their place and takes them out.
    {
        GnomeCustomShortcuts crashed(gnome.keyFile(), gnome.record());
        ASSERT_EQ(crashed.store(clipboardEntry()), DesktopShortcuts::Outcome::stored);
    }
    std::filesystem::remove(gnome.record());
    GnomeCustomShortcuts next(gnome.keyFile(), gnome.record());
    EXPECT_TRUE(next.removeAll(self));
    EXPECT_EQ(gnome.list(), listOf({userEntry, clipboardPath})) << "a given writer goes by its record";
    EXPECT_TRUE(next.removeAll(std::nullopt));
    EXPECT_EQ(gnome.list(), listOf({userEntry}));
    EXPECT_FALSE(gnome.entry("clipboardPanel", "command"));
}

// A record that is a FIFO or a link holds the cleanup up for no time: it reads as no record, and the
// entries of ours are found by their place and taken out all the same.
TEST(GnomeCustomShortcutsTest, ARecordThatIsNoFileHoldsTheCleanupUpForNoTime) {
    GnomeSettings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    const std::pair<const char*, std::function<bool(const std::filesystem::path&)>> cases[] = {
        {"FIFO", [](const std::filesystem::path& record) { return corvella::test::makeFifo(record); }},
        // (A link to /dev/zero is refused as the FIFO is, before anything is read: see HomeFilesTests.)
        {"link to a FIFO",
         [](const std::filesystem::path& record) {
             return corvella::test::makeFifo(record.string() + ".fifo") &&
                    ::symlink((record.string() + ".fifo").c_str(), record.c_str()) == 0;
         }},
    };
    for (const auto& [what, make] : cases) {
        gnome.writeUserShortcut("<Super>t");
        {
            GnomeCustomShortcuts crashed(gnome.keyFile(), gnome.record());
            ASSERT_EQ(crashed.store(clipboardEntry()), DesktopShortcuts::Outcome::stored) << what;
        }
        std::filesystem::remove(gnome.record());
        ASSERT_TRUE(make(gnome.record())) << what;
        GnomeCustomShortcuts next(gnome.keyFile(), gnome.record());
        EXPECT_TRUE(corvella::test::endsWithin(std::chrono::seconds(10),
                                               [&] { EXPECT_TRUE(next.removeAll(std::nullopt)); },
                                               {gnome.record(), gnome.record().string() + ".fifo"}))
            << what;
        EXPECT_EQ(gnome.list(), listOf({userEntry})) << what;
        std::filesystem::remove(gnome.record());
        std::filesystem::remove(gnome.record().string() + ".fifo");
    }
}

// The record is a file in the user's state folder: a line in it whose name, once unescaped, names
// no entry of ours (empty, or a path of its own) is left alone, and so is what it would point at.
TEST(GnomeCustomShortcutsTest, ARecordLineThatNamesNoEntryOfOursTakesNothingOut) {
    GnomeSettings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    const std::string bare = std::string(GnomeCustomShortcuts::entriesPath) + "corvella-/";
    const std::string nested = GnomeCustomShortcuts::pathOf("a/b");
    std::ofstream(gnome.keyFile()) << "[" << listGroup << "]\ncustom-keybindings=['" << userEntry << "', '"
                                   << bare << "', '" << nested << "']\n\n[" << listGroup
                                   << "/custom-keybindings/corvella-]\nname='Mine'\nbinding='<Super>m'\n";
    const auto self = static_cast<std::int64_t>(::getpid());
    std::filesystem::create_directories(gnome.record().parent_path());
    std::ofstream(gnome.record()) << "owner\t" << self << "\n\\\t<Super>m\tx\na/b\t<Super>n\ty\n";
    GnomeCustomShortcuts shortcuts(gnome.keyFile(), gnome.record());
    for (const std::optional<std::int64_t> owner :
         {std::optional<std::int64_t>(self), std::optional<std::int64_t>()})
        EXPECT_TRUE(shortcuts.removeAll(owner));
    EXPECT_TRUE(shortcuts.remove(""));
    EXPECT_TRUE(shortcuts.remove("a/b"));
    EXPECT_EQ(gnome.list(), listOf({userEntry, bare, nested}));
    EXPECT_EQ(gnome.stored(std::string(listGroup) + "/custom-keybindings/corvella-", "binding"),
              "'<Super>m'");
    // Nor is such a name stored.
    EXPECT_EQ(shortcuts.store({"", "Corvella", "<Super>F9", "corvella"}), DesktopShortcuts::Outcome::failed);
    EXPECT_EQ(shortcuts.store({"x/y", "Corvella", "<Super>F9", "corvella"}),
              DesktopShortcuts::Outcome::failed);
}

TEST(GnomeCustomShortcutsTest, OnGnomeTheModuleWritesTheShortcutsAndOutsideGnomeNothingIsLoaded) {
    // GLib reads the state folder once per process.
    if (corvella::test::ranInFreshProcess(true))
        return;
    GnomeSettings gnome;
    if (!gnome.missing().empty())
        GTEST_SKIP() << gnome.missing();
    corvella::test::TemporaryDirectory state;
    // The settings live in memory only: the user's settings are never touched.
    const corvella::test::ScopedEnvironment backend("GSETTINGS_BACKEND", "memory");
    const corvella::test::ScopedEnvironment stateHome("XDG_STATE_HOME", state.path().string());

    LinuxDesktopShortcutsLoader elsewhere({builtModule}, "KDE");
    EXPECT_FALSE(elsewhere.isAvailable());
    EXPECT_EQ(elsewhere.store(clipboardEntry()), DesktopShortcuts::Outcome::failed);
    EXPECT_TRUE(elsewhere.removeAll(std::nullopt));

    LinuxDesktopShortcutsLoader shortcuts({state.file("missing.so"), builtModule}, "ubuntu:GNOME");
    ASSERT_TRUE(shortcuts.isAvailable());
    ASSERT_EQ(shortcuts.store(clipboardEntry()), DesktopShortcuts::Outcome::stored);
    EXPECT_TRUE(std::filesystem::exists(state.path() / "corvella" / "desktop-shortcuts"));
    EXPECT_TRUE(shortcuts.removeAll(static_cast<std::int64_t>(::getpid())));
    EXPECT_FALSE(std::filesystem::exists(state.path() / "corvella" / "desktop-shortcuts"));
}
