/*
 * Checks how systemd user units and desktop autostart entries become session items, and which of
 * them yield none. unitOf and entryOf parse a text as a key file and pass it on with a path, which
 * supplies the item's label and, for units, shows whether it is a template. An empty result means
 * that there is no item at all, whereas an item without a program path is still an item.
 */
#include "CorvellaCore/Cleanup/SessionItems.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

using Scope = LaunchItem::Scope;

// The text must parse, as the result is dereferenced unchecked. An empty return therefore comes
// from SessionItems::unit and not from the parser.
std::optional<SessionItems::Entry> unitOf(const std::string& text, const std::string& path) {
    return SessionItems::unit(*KeyFile::parse(text, KeyFile::Syntax::unit), path, Scope::userUnit);
}

std::optional<SessionItems::Entry> entryOf(const std::string& text, Scope scope = Scope::userAutostart) {
    return SessionItems::autostartEntry(*KeyFile::parse(text, KeyFile::Syntax::desktopEntry),
                                        "/home/u/.config/autostart/tool.desktop", scope);
}

TEST(SessionItemsTest, ServiceUnits) {
    const auto sync = unitOf("[Unit]\nDescription=File sync\n[Service]\nExecStart=-/opt/sync/bin/syncd --quiet\n"
                             "[Install]\nWantedBy=default.target\n",
                             "/home/u/.config/systemd/user/sync.service");
    ASSERT_TRUE(sync);
    // The leading "-" of ExecStart is systemd's mark for ignoring a failure, not part of the path,
    // so it is dropped along with the arguments.
    EXPECT_EQ(sync->item, (LaunchItem{"sync.service", "/home/u/.config/systemd/user/sync.service", Scope::userUnit,
                                      "/opt/sync/bin/syncd", {}}));
    EXPECT_EQ(sync->name, "File sync");
    EXPECT_TRUE(sync->isInstallable);

    const auto flatpak = unitOf("[Service]\nExecStart=/usr/bin/flatpak run --command=daemon org.example.Sync\n",
                                "/u/org.example.Sync.service");
    ASSERT_TRUE(flatpak);
    // The item is tied to the application that flatpak runs, found after the options, since
    // flatpak itself is shared by many.
    EXPECT_EQ(flatpak->item.associatedBundleIDs, std::vector<std::string>{"org.example.Sync"});
    EXPECT_EQ(flatpak->name, std::nullopt);
    EXPECT_FALSE(flatpak->isInstallable); // nowhere wanted: static

    // In systemd an empty ExecStart= clears the commands set before it, so that case ends with
    // none. A template such as a@.service is refused despite its valid text, because it runs only
    // as a named instance.
    const struct {
        const char* what;
        std::string text;
        std::string path;
    } notServices[] = {
        {"a timer", "[Timer]\nOnCalendar=daily\n", "/u/a.timer"},
        {"a template", "[Service]\nExecStart=/bin/true\n", "/u/a@.service"},
        {"no ExecStart", "[Service]\nType=oneshot\n", "/u/a.service"},
        {"ExecStart cleared", "[Service]\nExecStart=/bin/true\nExecStart=\n", "/u/a.service"},
        {"no Service section", "[Unit]\nDescription=x\n", "/u/a.service"},
    };
    for (const auto& c : notServices) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unitOf(c.text, c.path), std::nullopt);
    }
}

TEST(SessionItemsTest, AutostartEntries) {
    const auto tool = entryOf("[Desktop Entry]\nType=Application\nName=Tool\nExec=\"/opt/Tool Box/tool\" --tray %U\n");
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->item.label, "tool.desktop");
    EXPECT_EQ(tool->item.programPath, "/opt/Tool Box/tool");
    EXPECT_EQ(tool->name, "Tool");
    EXPECT_FALSE(tool->isHidden);

    // Either key hides the entry by itself. The texts leave out Type, so an entry without it must
    // still be read.
    const struct {
        const char* what;
        std::string text;
        bool hidden;
    } hiding[] = {
        {"Hidden", "[Desktop Entry]\nExec=tool\nHidden=true\n", true},
        {"GNOME's own switch", "[Desktop Entry]\nExec=tool\nX-GNOME-Autostart-enabled=false\n", true},
        {"both on", "[Desktop Entry]\nExec=tool\nHidden=false\nX-GNOME-Autostart-enabled=true\n", false},
    };
    for (const auto& c : hiding) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entryOf(c.text)->isHidden, c.hidden);
    }
    // A copy that only hides the system's entry has no program of its own.
    const auto copy = entryOf("[Desktop Entry]\nHidden=true\n");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->item.programPath, std::nullopt);
    EXPECT_EQ(entryOf("[Desktop Entry]\nExec=flatpak run org.example.Chat --minimized\n")->item.associatedBundleIDs,
              std::vector<std::string>{"org.example.Chat"});
    EXPECT_EQ(entryOf("[Desktop Entry]\nType=Link\nURL=https://example.org\n"), std::nullopt);
    EXPECT_EQ(entryOf("[Other]\nExec=tool\n"), std::nullopt);
    // An unclosed quote costs the entry its program path but not the item, unlike the two refusals
    // above.
    EXPECT_EQ(entryOf("[Desktop Entry]\nExec=tool \"open\n")->item.programPath, std::nullopt);
}

TEST(SessionItemsTest, UnitNames) {
    EXPECT_TRUE(SessionItems::isValidUnitName("sync.service"));
    EXPECT_TRUE(SessionItems::isValidUnitName("a-b_c:d\\x2d@1.service"));
    // The last name has 264 characters, above systemd's limit of 255. The others lack a part
    // before or after the dot, or hold a character outside the allowed ASCII set.
    for (const std::string& bad : std::vector<std::string>{"", "service", ".service", "sync.", "a b.service", "a/b.service", "ä.service",
                                  std::string(256, 'a') + ".service"})
        EXPECT_FALSE(SessionItems::isValidUnitName(bad)) << bad;
}

} // namespace
} // namespace corvella
