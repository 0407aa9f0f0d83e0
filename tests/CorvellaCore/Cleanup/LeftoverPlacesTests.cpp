/*
 * Checks where leftovers of removed applications are looked for and which entries found there are
 * offered. A set of base folders is turned into a list of places, each with a path, a category, a
 * naming rule and a mark for folders shared with the desktop. The entries step then lists each
 * place through a callback and leaves out shared names, trashes and folders that hold another
 * place. The fixture answers that callback from a map, so the listing can be controlled and
 * counted without a real home.
 */
#include "CorvellaCore/Cleanup/LeftoverPlaces.h"

#include <gtest/gtest.h>

#include <map>

namespace corvella {
namespace {

using LeftoverPlaces::Entry;
using LeftoverPlaces::Folders;
using LeftoverPlaces::Naming;
using LeftoverPlaces::Place;

// Keeps the places outside the library folder, in their order, so that a test can compare the
// Linux ones as a whole list.
std::vector<Place> linuxPart(const std::vector<Place>& places, const std::string& library) {
    std::vector<Place> rest;
    for (const auto& place : places) {
        // The added slash keeps a sibling such as "/home/u/Library2" from being taken for part of
        // the library.
        if (!place.path.starts_with(library + "/"))
            rest.push_back(place);
    }
    return rest;
}

TEST(LeftoverPlacesTest, TheLinuxPlacesFollowTheLibraryWithTheRulesOfTheFoldersTheyStandFor) {
    const auto places = LeftoverPlaces::forApplications("/home/u/Library", Folders::in("/home/u"));
    // Has to stop the test when the list is too short, since entry 12 is read below.
    ASSERT_GE(places.size(), 13u);
    // The last field marks a base directory, where shared names are filtered out. It is false here
    // and for "/home/u/.var/app", but true for the likes of "/home/u/.config".
    EXPECT_EQ(places[0], (Place{"/home/u/Library/Application Support", "Application Support", Naming::plain, false}));
    EXPECT_EQ(places[12], (Place{"/home/u/Library/WebKit", "WebKit", Naming::plain, false}));
    EXPECT_EQ(linuxPart(places, "/home/u/Library"),
              (std::vector<Place>{
                  {"/home/u/.var/app", "Containers", Naming::plain, false},
                  {"/home/u/.local/share", "Application Support", Naming::plain, true},
                  {"/home/u/.config", "Application Support", Naming::plain, true},
                  {"/home/u/.cache", "Caches", Naming::plain, true},
                  {"/home/u/.local/state", "Logs", Naming::plain, true},
                  {"/home/u/.config/autostart", "LaunchAgents", Naming::autostart, false},
                  {"/home/u/.config/systemd/user", "LaunchAgents", Naming::units, false},
              }));

    // Files of removed applications are never looked for among what starts at login.
    EXPECT_EQ(linuxPart(LeftoverPlaces::forOrphans("/home/u/Library", Folders::in("/home/u")), "/home/u/Library"),
              (std::vector<Place>{
                  {"/home/u/.var/app", "Containers", Naming::plain, false},
                  {"/home/u/.local/share", "Application Support", Naming::plain, true},
                  {"/home/u/.config", "Application Support", Naming::plain, true},
                  {"/home/u/.cache", "Caches", Naming::plain, true},
                  {"/home/u/.local/state", "Logs", Naming::plain, true},
              }));
}

// Flatpak's exported desktop entries count as installed programs even where the session's data
// directories leave them out; where they list them, they are not listed twice.
TEST(LeftoverPlacesTest, FlatpakExportsJoinTheDesktopEntryFoldersOnce) {
    Folders folders = Folders::in("/home/u");
    folders.desktopEntryFolders = {"/home/u/.local/share/applications", "/usr/share/applications"};
    // The user's and the system's export folders are appended after the session's own, whose order
    // is kept.
    EXPECT_EQ(LeftoverPlaces::withFlatpakExports(folders).desktopEntryFolders,
              (std::vector<std::string>{"/home/u/.local/share/applications", "/usr/share/applications",
                                        "/home/u/.local/share/flatpak/exports/share/applications",
                                        "/var/lib/flatpak/exports/share/applications"}));

    folders.desktopEntryFolders = {"/var/lib/flatpak/exports/share/applications",
                                   "/home/u/.local/share/flatpak/exports/share/applications"};
    const Folders listed = LeftoverPlaces::withFlatpakExports(folders);
    // Nothing is added and nothing is reordered, although the two exports are listed here with the
    // system's first.
    EXPECT_EQ(listed, folders);
}

TEST(LeftoverPlacesTest, ABaseDirectoryThatWouldOfferTheHomeOrAnotherPlaceTwiceIsLeftOut) {
    // The order is home, data, settings, caches, state, then the desktop entry folders. The data
    // folder loses its trailing slash and stays. The settings folder equals the home, the cache
    // path is relative and the state folder is the root, so all three are dropped. With the
    // settings folder go the autostart and unit places below it.
    Folders folders{"/home/u", "/home/u/data/", "/home/u", "relative/cache", "/", {}};
    EXPECT_EQ(linuxPart(LeftoverPlaces::forApplications("/home/u/Library", folders), "/home/u/Library"),
              (std::vector<Place>{
                  {"/home/u/.var/app", "Containers", Naming::plain, false},
                  {"/home/u/data", "Application Support", Naming::plain, true},
              }));

    // The settings folder equals the data folder once its slash is trimmed, so it is not offered
    // again, yet its autostart and unit folders are still listed. "/home" is dropped because it
    // contains the home.
    folders = {"/home/u", "/home/u/.local/share", "/home/u/.local/share/", "/home", "/home/u/.local/state", {}};
    EXPECT_EQ(linuxPart(LeftoverPlaces::forApplications("/home/u/Library", folders), "/home/u/Library"),
              (std::vector<Place>{
                  {"/home/u/.var/app", "Containers", Naming::plain, false},
                  {"/home/u/.local/share", "Application Support", Naming::plain, true},
                  {"/home/u/.local/state", "Logs", Naming::plain, true},
                  {"/home/u/.local/share/autostart", "LaunchAgents", Naming::autostart, false},
                  {"/home/u/.local/share/systemd/user", "LaunchAgents", Naming::units, false},
              }));
}

// A home with what applications left beside what the desktop shares, listed from memory.
class LeftoverEntriesTest : public ::testing::Test {
protected:
    // The keep list names the trash folders, whose contents must not be offered.
    std::vector<Entry> entries(const std::vector<std::string>& keep = {"/h/.local/share/Trash"}) {
        return LeftoverPlaces::entries(places, keep, [this](const std::string& folder) {
            // Counted before the lookup, so a folder missing from the tree is recorded too.
            ++listings[folder];
            // An unknown folder is reported as empty, which lets a test describe just the folders
            // it needs.
            const auto found = tree.find(folder);
            return found == tree.end() ? std::vector<std::string>{} : found->second;
        });
    }
    // The library places are taken out, so the tree needs no macOS folders and the expected
    // entries stay short.
    std::vector<Place> places =
        linuxPart(LeftoverPlaces::forApplications("/h/Library", Folders::in("/h")), "/h/Library");
    // Real leftovers are mixed with near misses. "Icons" differs from the shared name in case, "."
    // is not a real entry, and ".desktop" and ".service" have nothing before their ending.
    // "default.target.wants" is no entry itself, but the unit links in it are read; "y.service.d"
    // inside it is not, although such a folder directly among the units is.
    std::map<std::string, std::vector<std::string>> tree{
        {"/h/.var/app", {"org.example.Gone", "Trash"}},
        {"/h/.local/share",
         {"Trash", "flatpak", "applications", "Icons", "fonts", "keyrings", "mime", "org.example.Gone", "Editor"}},
        {"/h/.config", {"autostart", "systemd", "dconf", "morvantelsie", "Editor", "."}},
        {"/h/.cache", {"thumbnails", "org.example.gone"}},
        {"/h/.local/state", {"corvella", "Editor"}},
        {"/h/.config/autostart", {"org.example.Gone.desktop", "notes.txt", ".desktop", "Editor.desktop"}},
        {"/h/.config/systemd/user",
         {"org.example.Gone.service", "org.example.Gone.timer", "org.example.Gone.service.d", "default.target.wants",
          "README", ".service", "x.target"}},
        {"/h/.config/systemd/user/default.target.wants", {"org.example.Gone.service", "README", "y.service.d"}},
    };
    // Shows that entries lists no folder twice.
    std::map<std::string, int> listings;
};

// The third field is the name used to identify the application, without endings such as
// ".desktop", ".timer" or ".service.d". The path keeps the full file name. The lower-case
// "org.example.gone" keeps its own spelling, as nothing is folded here.
TEST_F(LeftoverEntriesTest, SharedEntriesAreNeverOfferedAndLoginItemsAreReadByTheirNamesWithoutTheirEndings) {
    EXPECT_EQ(entries(),
              (std::vector<Entry>{
                  {"/h/.var/app/org.example.Gone", "Containers", "org.example.Gone"},
                  // A private home is no base directory: nothing there is shared.
                  {"/h/.var/app/Trash", "Containers", "Trash"},
                  {"/h/.local/share/org.example.Gone", "Application Support", "org.example.Gone"},
                  {"/h/.local/share/Editor", "Application Support", "Editor"},
                  {"/h/.config/Editor", "Application Support", "Editor"},
                  {"/h/.cache/org.example.gone", "Caches", "org.example.gone"},
                  {"/h/.local/state/Editor", "Logs", "Editor"},
                  {"/h/.config/autostart/org.example.Gone.desktop", "LaunchAgents", "org.example.Gone",
                   Naming::autostart},
                  {"/h/.config/autostart/Editor.desktop", "LaunchAgents", "Editor", Naming::autostart},
                  {"/h/.config/systemd/user/org.example.Gone.service", "LaunchAgents", "org.example.Gone",
                   Naming::units},
                  {"/h/.config/systemd/user/org.example.Gone.timer", "LaunchAgents", "org.example.Gone",
                   Naming::units},
                  {"/h/.config/systemd/user/org.example.Gone.service.d", "LaunchAgents", "org.example.Gone",
                   Naming::units},
                  {"/h/.config/systemd/user/default.target.wants/org.example.Gone.service", "LaunchAgents",
                   "org.example.Gone", Naming::units},
              }));
    // Each place is listed once, and a folder of enabling links once more.
    for (const auto& [folder, count] : listings)
        EXPECT_EQ(count, 1) << folder;
}

TEST_F(LeftoverEntriesTest, NothingInsideATrashAndNothingHoldingAPlaceOrATrashIsOffered) {
    // The data folder lies inside a trash: none of it is offered.
    places = linuxPart(LeftoverPlaces::forApplications("/h/Library", Folders::in("/h")), "/h/Library");
    tree["/h/.var/app"] = {};
    // The data folder itself is passed as the trash, so the names in it that were offered before
    // have to disappear.
    auto found = entries({"/h/.local/share"});
    for (const auto& entry : found)
        EXPECT_FALSE(entry.path.starts_with("/h/.local/share/")) << entry.path;

    // The settings folder lies inside the data folder under an application's name, and a trash
    // lies in the caches under another.
    places = linuxPart(
        LeftoverPlaces::forApplications("/h/Library", {"/h", "/h/data", "/h/data/Editor", "/h/cache", "/h/state", {}}),
        "/h/Library");
    // "Editor" must be left out because the settings place "/h/data/Editor" is that very folder,
    // and "Viewer" because "/h/cache/Viewer/Trash" lies below it. Their neighbours in the same
    // folders are still offered.
    tree = {{"/h/data", {"Editor", "org.example.Gone"}}, {"/h/cache", {"Viewer", "Notes"}}};
    EXPECT_EQ(entries({"/h/cache/Viewer/Trash"}),
              (std::vector<Entry>{{"/h/data/org.example.Gone", "Application Support", "org.example.Gone"},
                                  {"/h/cache/Notes", "Caches", "Notes"}}));
}

TEST(LeftoverPlacesSharedTest, SharedNamesAreComparedWithoutCase) {
    for (const char* name : {"Trash", "FLATPAK", "applications", "icons", "Fonts", "mime", "systemd", "autostart",
                             "dconf", "keyrings", "com.morvantelsie.corvella", "corvella"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(LeftoverPlaces::isShared(name));
    }
    // The whole name has to match: "trash2" and "icons-extra" merely begin with a shared one.
    for (const char* name : {"org.example.App", "Editor", "trash2", "icons-extra"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(LeftoverPlaces::isShared(name));
    }
}

} // namespace
} // namespace corvella
