/*
 * Runs the removal of applications against real files in a temporary home, with simulated bundles
 * and a simulated log beside them. Tests first lay down bundles and leftover entries, then build
 * an uninstaller, list what belongs to an application or to none, and compare paths, sizes and
 * flags; some pass the items on to the trash and check what moved. The fixtures share one file
 * tree, one bundle registry and one log per test, so registered copies must be in place before the
 * call that looks them up. Later tests put the Linux places and the Linux bundle lookup through
 * the same kind of checks.
 */
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "Host/Linux/Files/LinuxAppBundles.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/PropertyListFiles.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <unistd.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Dict = PropertyValue::Dictionary;
using Item = AppUninstaller::Item;

// The items as listed, each found in a folder that was opened; compared here without those folders.
std::vector<Item> withoutFolders(std::vector<Item> items) {
    for (auto& item : items) {
        // A listed item has to carry the identity of the folder it came from. It is checked here
        // and then reset, because the expected items in the tests are written with four values and
        // leave the folder at its default.
        EXPECT_NE(item.folder, host::FileTree::FolderIdentity{}) << item.path;
        item.folder = {};
    }
    return items;
}

// Gives each test its own home, application folders and trash below one temporary directory.
// Nothing but the path helpers decides where these lie, so a test that needs another place should
// build it from them.
class AppUninstallerTest : public ::testing::Test {
protected:
    fs::path home() const { return temp.path() / "home"; }
    fs::path library() const { return home() / "Library"; }
    fs::path systemApps() const { return temp.path() / "Applications"; }
    fs::path userApps() const { return home() / "Applications"; }
    // System applications come first and the user's second.
    std::vector<std::string> roots() const { return {systemApps().string(), userApps().string()}; }
    fs::path dataFolder() const { return home() / ".local/share"; }
    fs::path userFlatpaks() const { return dataFolder() / "flatpak/app"; }
    fs::path systemFlatpaks() const { return temp.path() / "var/lib/flatpak/app"; }
    // The values are positional, so they must follow the member order of AppFolders: bundle roots,
    // the user's Flatpaks, the system's Flatpaks, folders of programs, desktop entries, icons.
    AppRemoval::AppFolders folders() const {
        return {roots(),
                userFlatpaks().string(),
                systemFlatpaks().string(),
                {userApps().string(), (home() / ".local/bin").string()},
                (dataFolder() / "applications").string(),
                (dataFolder() / "icons").string()};
    }
    // Lies below the same data folder that XDG_DATA_HOME names. Entries that were moved are looked
    // for under its "files" subfolder, as the trash specification of the desktop lays it out.
    std::string trash() const { return (home() / ".local/share/Trash").string(); }

    // Makes a bundle with an identifier, version 1.2 and a program of 5000 bytes, so that its size
    // is not just that of the list. Without a display name no CFBundleName is written, and the
    // name then has to come from the folder: Viewer.app is expected as "Viewer".
    fs::path bundle(const fs::path& folder, const std::string& name, const std::string& id,
                    std::optional<std::string> displayName = std::nullopt,
                    test::PlistFormat format = test::PlistFormat::xml) {
        Dict info{{"CFBundleIdentifier", id}, {"CFBundleShortVersionString", "1.2"}};
        if (displayName)
            info["CFBundleName"] = *displayName;
        // The bundle is made first and the program is written into the path it returns.
        const auto path = test::makeBundle(folder, name, info, format);
        write(path / "Contents/MacOS/main", 5000);
        return path;
    }
    // Creates the parent folders as needed and replaces a file that is already there, since the
    // stream truncates it on opening.
    fs::path write(const fs::path& path, std::size_t bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    fs::path leftover(const std::string& folder, const std::string& entry, std::size_t bytes = 100) {
        return write(library() / folder / entry, bytes);
    }
    // Returns the folder and not the file in it, because the folder is the entry a listing is
    // expected to name. The file inside gives it a size.
    fs::path leftoverFolder(const std::string& folder, const std::string& entry, std::size_t bytes = 100) {
        write(library() / folder / entry / "data", bytes);
        return library() / folder / entry;
    }
    // Every call builds a new uninstaller over the same files, bundles and log. What one of them
    // asks or logs can therefore be read from the fixture afterwards.
    AppUninstaller uninstaller() {
        return AppUninstaller(files, bundles, log, test::simulatedHost().executor, home().string(), folders(), {trash()});
    }
    // Expected sizes are asked of the file tree and not taken from the bytes written, because the
    // allocated size depends on the block size of the file system the test runs on.
    std::int64_t sizeOf(const fs::path& path) { return files.allocatedSize(path); }

    // Must stay declared before dataHome, whose initializer reads its path; members are
    // initialized in the order of their declaration.
    test::TemporaryDirectory temp;
    // Points the data directory into the temporary home, at the same path as dataFolder(), so that
    // code reading the variable does not reach the data of whoever runs the tests.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "home/.local/share").string()};
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    host::SimulatedLog log;
};

// Two levels means the root and the folders directly in it: Utilities/Tool.app is found,
// Games/Deep/Other.app lies one level too deep. A hidden bundle is left out in the root but listed
// inside Utilities, and links to a bundle are left out on both levels.
TEST_F(AppUninstallerTest, ApplicationPathsTakeTwoLevelsAndNeverALink) {
    bundle(systemApps(), "Editor.app", "com.example.editor");
    bundle(systemApps(), ".Hidden.app", "com.example.hidden");
    bundle(systemApps() / "Utilities", "Tool.app", "com.example.tool");
    bundle(systemApps() / "Utilities", ".Hidden.app", "com.example.hidden2");
    write(systemApps() / "Utilities/notes.txt", 3);
    bundle(systemApps() / "Games/Deep", "Other.app", "com.example.other");
    fs::create_directory_symlink(systemApps() / "Editor.app", systemApps() / "Link.app");
    fs::create_directory_symlink(systemApps() / "Editor.app", systemApps() / "Utilities/Inner.app");

    // Sorted before comparing, so the test does not depend on the order in which the file system
    // returns entries.
    auto paths = AppRemovalWatcher::appPaths(systemApps().string(), files, log);
    std::sort(paths.begin(), paths.end());
    const auto root = systemApps().string();
    EXPECT_EQ(paths, (std::vector<std::string>{root + "/Editor.app", root + "/Utilities/.Hidden.app",
                                               root + "/Utilities/Tool.app"}));
    // A root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(AppRemovalWatcher::appPaths((temp.path() / "missing").string(), files, log).empty());
}

// Of eight bundles only two are indexed. Identifiers of Apple and of this program are left out,
// and so are bundles whose list has no identifier, has a number in its place or cannot be parsed
// at all.
TEST_F(AppUninstallerTest, IndexReadsBothFormsAndNeverTheProtectedOnes) {
    bundle(systemApps(), "Editor.app", "com.example.Editor", "Éditeur");
    bundle(userApps(), "Viewer.app", "com.example.viewer", std::nullopt, test::PlistFormat::binary);
    bundle(systemApps(), "Safari.app", "com.apple.Safari");
    bundle(systemApps(), "Corvella.app", "com.morvantelsie.corvella");
    bundle(systemApps(), "Helper.app", "com.morvantelsie.corvella.helper");
    test::writePlist(systemApps() / "NoID.app/Contents/Info.plist", Dict{{"CFBundleName", "x"}});
    test::writePlist(systemApps() / "NumberID.app/Contents/Info.plist", Dict{{"CFBundleIdentifier", 5}});
    // Forty times the letter x, which is no property list in either format.
    write(systemApps() / "Broken.app/Contents/Info.plist", 40);

    const auto index = AppRemovalWatcher::index(folders(), files, bundles, log);
    // Identifiers keep the case they were written in. The second name shows the fallback, as that
    // bundle was made without a display name.
    EXPECT_EQ(index, (AppRemoval::Index{
                         {(systemApps() / "Editor.app").string(), {"com.example.Editor", "Éditeur"}},
                         {(userApps() / "Viewer.app").string(), {"com.example.viewer", "Viewer"}},
                     }));
    EXPECT_FALSE(AppRemovalWatcher::app("/System/Applications/Editor.app", bundles));
}

// A version counts only when it is a string: the number 3 in the second bundle leaves the version
// empty, and the bundle is still listed under its folder's name.
TEST_F(AppUninstallerTest, InstalledAppsCarryVersionAndLastUse) {
    const auto editor = bundle(systemApps(), "Editor.app", "com.example.editor", "Editor");
    bundles.setLastUsed(editor.string(), Date{1000});
    test::writePlist(userApps() / "Plain.app/Contents/Info.plist",
                     Dict{{"CFBundleIdentifier", "com.example.plain"}, {"CFBundleShortVersionString", 3}});
    auto apps = uninstaller().installedApps();
    std::sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(apps.size(), 2u);
    // The last two values stay empty here; sizes are reported by measure through its callback.
    EXPECT_EQ(apps[0], (AppUninstaller::InstalledApp{editor.string(), "com.example.editor", "Editor", "1.2",
                                                     Date{1000}, std::nullopt, std::nullopt}));
    EXPECT_EQ(apps[1].name, "Plain");
    EXPECT_EQ(apps[1].version, std::nullopt);
    EXPECT_EQ(apps[1].lastUsed, std::nullopt);
}

// A Library with identifier entries, a per-host list, a team container, a folder named after the
// application and entries of others.
class LeftoversTest : public AppUninstallerTest {
protected:
    // Places seven entries that belong to the editor and five near misses. A differing case still
    // matches (com.example.Editor), and so does a team prefix. What must not match: a longer word
    // (editorial), a per-host list whose suffix is no host identifier (nothost), the bare name in
    // Preferences, and another application's folder.
    void SetUp() override {
        editor = bundle(systemApps(), "Editor.app", "com.example.editor", "Editor");
        support = leftoverFolder("Application Support", "com.example.editor", 2000);
        named = leftoverFolder("Application Support", "Editor", 3000);
        caches = leftoverFolder("Caches", "com.example.Editor", 4000);
        group = leftoverFolder("Group Containers", "TEAM123.com.example.editor", 500);
        prefs = leftover("Preferences", "com.example.editor.plist");
        byHost = leftover("Preferences/ByHost", "com.example.editor.0017f2c8a1b2.plist");
        leftover("Preferences/ByHost", "com.example.editor.nothost.plist");
        leftover("Preferences", "com.example.editorial.plist");
        leftover("Preferences", "Editor");
        leftoverFolder("Caches", "com.other.app");
    }
    // Set by SetUp to the paths that belong to the editor; the near misses are not kept, as the
    // tests notice them by their turning up in a result.
    fs::path editor, support, named, caches, group, prefs, byHost;
};

// The bundle comes first and its leftovers follow folder by folder. The order is part of the
// expectation, so the vectors are compared without sorting.
TEST_F(LeftoversTest, ListsIdentifierAndNameMatchesInFolderOrder) {
    const auto items = uninstaller().items(editor.string(), "com.example.editor", "Editor", library().string());
    // Each line gives path, size, whether it is the bundle, and whether only the name matched. The
    // folder called Editor is the one name match.
    const std::vector<Item> expected{
        {editor.string(), sizeOf(editor), true, false},
        {support.string(), sizeOf(support), false, false},
        {named.string(), sizeOf(named), false, true},
        {caches.string(), sizeOf(caches), false, false},
        {group.string(), sizeOf(group), false, false},
        {prefs.string(), sizeOf(prefs), false, false},
        {byHost.string(), sizeOf(byHost), false, false},
    };
    EXPECT_EQ(withoutFolders(items), expected);
    // Whatever is not the bundle must lie inside the Library. The slash at the end keeps a
    // neighbour such as "Library2" from passing as a path within it.
    for (const auto& item : items)
        EXPECT_TRUE(item.isAppBundle || item.path.starts_with(library().string() + "/")) << item.path;
}

// The size reported for leftovers leaves out the folder that matched by name alone, since that
// match is weaker and the folder may belong to something else.
TEST_F(LeftoversTest, MeasureCountsIdentifierMatchesOnly) {
    auto u = uninstaller();
    const auto apps = u.installedApps();
    ASSERT_EQ(apps.size(), 1u);
    std::mutex mutex;
    std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> reports;
    // The lock lets the callback run on several threads at once.
    u.measure(apps, library().string(), [&](const std::string& path, std::int64_t app, std::int64_t rest) {
        const std::lock_guard lock(mutex);
        reports.emplace_back(path, app, rest);
    });
    // Read without the lock, which holds only because measure makes its last report before it
    // returns.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(std::get<0>(reports[0]), editor.string());
    EXPECT_EQ(std::get<1>(reports[0]), sizeOf(editor));
    // Five entries are summed; the sixth leftover of the listing test, the folder called Editor,
    // is absent on purpose.
    EXPECT_EQ(std::get<2>(reports[0]),
              sizeOf(support) + sizeOf(caches) + sizeOf(group) + sizeOf(prefs) + sizeOf(byHost));

    int calls = 0;
    // With no applications there is nothing to report, and the callback is not called even once.
    u.measure({}, library().string(), [&](const std::string&, std::int64_t, std::int64_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// All eleven applications are called "A", so reports can be told apart by path alone. The number
// of keys shows that none was left out, and each count that none was reported twice.
TEST_F(LeftoversTest, MeasuresManyAppsEachOnce) {
    std::vector<AppUninstaller::InstalledApp> apps;
    for (int i = 0; i < 11; ++i) {
        const auto path = bundle(userApps(), "A" + std::to_string(i) + ".app", "com.many.a" + std::to_string(i));
        apps.push_back({path.string(), "com.many.a" + std::to_string(i), "A", {}, {}, {}, {}});
    }
    std::mutex mutex;
    std::map<std::string, int> seen;
    uninstaller().measure(apps, library().string(), [&](const std::string& path, std::int64_t, std::int64_t) {
        const std::lock_guard lock(mutex);
        ++seen[path];
    });
    EXPECT_EQ(seen.size(), apps.size());
    for (const auto& [path, count] : seen)
        EXPECT_EQ(count, 1) << path;
}

// Viewer shares the com.example prefix with the editor, so the container may hold data of both. It
// is still listed, but flagged like a name match, although its identifier fits; the preferences
// carry the editor's full identifier and keep a false flag. With the editor alone, the listing
// test above expects false for the container too.
TEST_F(LeftoversTest, ATeamContainerOfAMakerWithAnotherAppIsNotTickedByDefault) {
    bundle(userApps(), "Viewer.app", "com.example.viewer", "Viewer");
    const auto items = uninstaller().leftovers("com.example.editor", "Editor", library().string());
    const auto found = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.path == group.string(); });
    ASSERT_NE(found, items.end());
    EXPECT_TRUE(found->matchedByName);
    const auto pref = std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.path == prefs.string(); });
    ASSERT_NE(pref, items.end());
    EXPECT_FALSE(pref->matchedByName);
}

// The refusal covers this program's identifier, identifiers below it, and spellings in another
// case, for leftovers and for orphans alike.
TEST_F(AppUninstallerTest, ThisProgramsOwnDataIsNeverOffered) {
    leftoverFolder("Application Support", "com.morvantelsie.corvella", 100);
    leftoverFolder("Caches", "com.morvantelsie.corvella", 100);
    leftover("Preferences", "com.morvantelsie.corvella.helper.plist");
    leftoverFolder("Application Support", "Corvella", 100);
    auto u = uninstaller();
    EXPECT_TRUE(u.leftovers("com.morvantelsie.corvella", "Corvella", library().string()).empty());
    EXPECT_TRUE(u.leftovers("com.morvantelsie.Corvella.helper", "Helper", library().string()).empty());
    EXPECT_TRUE(u.orphans(library().string()).empty());
    // The registry was not asked at all, so the decision rests on the identifier and not on what
    // is installed.
    EXPECT_TRUE(bundles.registryQueries().empty());
}

TEST_F(AppUninstallerTest, OrphansGroupByIdentifierAndAskTheRegistryOncePerIdentifier) {
    // Installed: com.example.editor (live); com.gone.app only in the Trash.
    const auto editor = bundle(systemApps(), "Editor.app", "com.example.editor", "Editor");
    // Only the editor has a copy outside a trash. The two copies of com.gone.app lie in trash
    // folders and must not make it count as installed.
    bundles.registerCopy("com.example.editor", editor.string());
    bundles.registerCopy("com.gone.app", trash() + "/files/Gone.app");
    bundles.registerCopy("com.gone.app", "/Users/u/.Trash/Gone.app");

    // Spelled in another case than the cache folder below. The two must still end up in one group.
    const auto gonePlist = leftover("Preferences", "com.Gone.App.plist", 100);
    const auto goneCache = leftoverFolder("Caches", "com.gone.app", 9000);
    leftover("Preferences", "com.example.editor.plist");
    leftoverFolder("Caches", "com.example.editor.agent", 100); // belongs to the installed editor
    // Not installed, but from the same maker as the editor, going by the com.example prefix. It is
    // offered with the installed application named beside it.
    const auto sibling = leftover("Preferences", "com.example.old.plist", 100);
    leftover("Preferences", "com.apple.finder.plist");
    leftover("Preferences", "notabundle");
    leftover("Preferences", "com.example.editor");

    const auto groups = uninstaller().orphans(library().string());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].bundleID, "com.gone.app");
    EXPECT_EQ(groups[0].vendorApp, std::nullopt);
    // The cache entry comes before the preferences, although the preferences were written first:
    // items follow the order of the searched folders.
    EXPECT_EQ(withoutFolders(groups[0].items),
              (std::vector<Item>{{goneCache.string(), sizeOf(goneCache), false, false},
                                 {gonePlist.string(), sizeOf(gonePlist), false, false}}));
    EXPECT_EQ(groups[1].bundleID, "com.example.old");
    EXPECT_EQ(groups[1].vendorApp, "Editor");
    EXPECT_EQ(groups[1].items.size(), 1u);
    EXPECT_EQ(groups[1].items[0].path, sibling.string());

    // Lowered before comparing, as com.Gone.App and com.gone.app would otherwise look like two
    // different questions when the registry had been asked twice about one identifier.
    auto queries = bundles.registryQueries();
    std::vector<std::string> lowered;
    for (auto& q : queries) {
        // Taken as unsigned char because std::tolower has undefined behaviour for negative values.
        std::transform(q.begin(), q.end(), q.begin(), [](unsigned char c) { return std::tolower(c); });
        lowered.push_back(q);
    }
    // Sorting brings equal entries together; adjacent_find sees only neighbours.
    std::sort(lowered.begin(), lowered.end());
    EXPECT_EQ(std::adjacent_find(lowered.begin(), lowered.end()), lowered.end()) << "asked twice";
    // Apple's identifiers are sorted out before the registry is asked.
    EXPECT_EQ(std::count(lowered.begin(), lowered.end(), "com.apple.finder"), 0);
}

// A home where applications left data in the Linux places: a Flatpak's private home, the XDG base
// directories, an autostart entry and user units, beside what the desktop shares.
class LinuxPlacesTest : public AppUninstallerTest {
protected:
    fs::path at(const std::string& relative) const { return home() / relative; }
    // Like leftoverFolder, but relative to the home: returns the folder and puts one file in it.
    fs::path folder(const std::string& relative, std::size_t bytes = 100) {
        write(at(relative) / "data", bytes);
        return at(relative);
    }
    fs::path file(const std::string& relative, std::size_t bytes = 100) { return write(at(relative), bytes); }
    // The target is stored as given and need not exist, so a test can link to whatever it wants
    // to.
    fs::path link(const std::string& relative, const fs::path& target) {
        fs::create_directories(at(relative).parent_path());
        fs::create_symlink(target, at(relative));
        return at(relative);
    }
    fs::path desktopEntries() const { return temp.path() / "usr/share/applications"; }
    // Hides the function of the base fixture, which is not virtual, so tests of this class get
    // this one. Only the bundle roots are set, and the desktop entries come from the temporary
    // directory, because the programs installed on the machine would otherwise change the results.
    // The second entry folder does not exist and has to be tolerated.
    AppUninstaller uninstaller() {
        auto places = LeftoverPlaces::Folders::in(home().string());
        places.desktopEntryFolders = {desktopEntries().string(), (temp.path() / "missing").string()};
        return AppUninstaller(files, bundles, log, test::simulatedHost().executor, home().string(),
                              AppRemoval::AppFolders{.bundles = roots()}, {trash()}, places);
    }
    using Found = std::set<std::pair<std::string, bool>>; // path, matched by name
    // Being a set, the result says nothing about order or repeats; tests that care about these
    // compare the items themselves.
    static Found found(const std::vector<Item>& items) {
        Found result;
        for (const auto& item : items)
            result.emplace(item.path, item.matchedByName);
        return result;
    }
};

// Matches ignore case for identifiers and for names: .cache/org.example.viewer belongs to the
// identifier, .local/share/viewer to the name. Names count in the base directories but not in
// .var/app, among autostart entries or among units.
TEST_F(LinuxPlacesTest, AnAppsLeftoversComeFromItsPrivateHomeTheBaseDirectoriesAndWhatStartsIt) {
    const auto container = folder(".var/app/org.example.Viewer", 3000);
    const auto data = folder(".local/share/org.example.Viewer", 2000);
    const auto dataByName = folder(".local/share/viewer");
    const auto settingsByName = folder(".config/Viewer");
    const auto cache = folder(".cache/org.example.viewer", 1000);
    const auto stateByName = folder(".local/state/Viewer");
    const auto autostart = file(".config/autostart/org.example.Viewer.desktop");
    const auto unit = file(".config/systemd/user/org.example.Viewer.service");
    const auto dropIn = folder(".config/systemd/user/org.example.Viewer.service.d");
    // The link that enables the unit is an entry of its own. Moving the unit alone would leave it
    // dangling.
    const auto enabling = link(".config/systemd/user/default.target.wants/org.example.Viewer.service", unit);
    // Not the application's: its name in a private home or among login items, another identifier.
    folder(".var/app/Viewer");
    file(".config/autostart/Viewer.desktop");
    file(".config/systemd/user/org.example.Viewer.helper.service");
    folder(".local/share/org.example.Viewer2");

    auto u = uninstaller();
    const auto items = u.leftovers("org.example.Viewer", "Viewer", library().string());
    EXPECT_EQ(found(items), (Found{{container.string(), false},
                                   {data.string(), false},
                                   {dataByName.string(), true},
                                   {settingsByName.string(), true},
                                   {cache.string(), false},
                                   {stateByName.string(), true},
                                   {autostart.string(), false},
                                   {unit.string(), false},
                                   {dropIn.string(), false},
                                   {enabling.string(), false}}));
    // A Flatpak's private home is the largest part of what it leaves, and comes first.
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].path, container.string());

    // Measuring counts only what is named after the identifier.
    std::int64_t measured = -1;
    // No bundle is made at this path, and its leftovers are measured all the same. The start value
    // of -1 tells a report of zero from no report.
    u.measure({{(userApps() / "Viewer.app").string(), "org.example.Viewer", "Viewer", {}, {}, {}, {}}},
              library().string(),
              [&](const std::string&, std::int64_t, std::int64_t leftovers) { measured = leftovers; });
    // The three folders matched by name, viewer and the two called Viewer, are left out of the
    // sum.
    EXPECT_EQ(measured, sizeOf(container) + sizeOf(data) + sizeOf(cache) + sizeOf(autostart) + sizeOf(unit) +
                            sizeOf(dropIn) + sizeOf(enabling));
}

// Every path below `folder`, relative to it.
std::set<std::string> treeOf(const fs::path& folder) {
    // A set, because the order of a directory walk is unspecified and two walks of the same tree
    // must compare equal.
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        paths.insert(fs::relative(entry.path(), folder).string());
    return paths;
}

// What was listed moves from the folder it was listed in, or not at all: another folder at its path
// since (one mounted over it, or put in its place) holds other files under the same names, and the
// leftover is reported as not moved, with why.
TEST_F(LinuxPlacesTest, LeftoversMoveOnlyFromTheFoldersTheyWereListedIn) {
    const std::string notMoved = "~/.config/org.example.Viewer (its folder is no longer the one searched)";
    const auto settings = folder(".config/org.example.Viewer", 500);
    const auto cache = folder(".cache/org.example.Viewer", 500);
    const fs::path outside = temp.path() / "outside";
    write(outside / "org.example.Viewer/data", 7);
    write(outside / "kept", 7);
    // Taken before the mount, so that anything moved out of this folder or created in it shows up
    // as a difference.
    const auto before = treeOf(outside);

    // The mount is confined to its own namespace, while the files themselves are shared, so the
    // cache really moves. An ASSERT in here ends only the lambda, which is why the outcome is
    // checked again through run.
    const auto run = test::runInOwnMountNamespace([&] {
        auto u = uninstaller();
        const auto items = u.leftovers("org.example.Viewer", "Viewer", library().string());
        ASSERT_EQ(found(items), (Found{{settings.string(), false}, {cache.string(), false}}));
        // Has to come between listing and moving: the items remember the former .config, while the
        // same path now leads to the folder outside, which holds an entry of the same name.
        test::bindMount(outside, home() / ".config");
        const auto result = u.moveToTrash(items);
        EXPECT_EQ(result.failedPaths, std::vector<std::string>{notMoved});
        // Only the cache counts as moved. It is looked up by path, so either order of the two
        // items will do.
        EXPECT_EQ(result.movedBytes, items[0].path == cache.string() ? items[0].bytes : items[1].bytes);
        // Nothing of the folder mounted there moved, and no trash folder was made in it.
        EXPECT_EQ(treeOf(outside), before);
    });
    // Skipping returns from the test, so the part with the renamed folder does not run either.
    if (run == test::NamespaceRun::unavailable)
        GTEST_SKIP() << "no mount namespace of the test's own";
    EXPECT_EQ(run, test::NamespaceRun::passed);
    // Seen from outside the namespace, where nothing covers .config: the settings were left alone
    // and the cache is gone.
    EXPECT_TRUE(fs::exists(settings / "data"));
    EXPECT_FALSE(fs::exists(cache));

    // Another folder put in the place of the one listed.
    auto u = uninstaller();
    const auto items = u.leftovers("org.example.Viewer", "Viewer", library().string());
    // Only the settings are left to list, since the cache was moved in the first part.
    ASSERT_EQ(items.size(), 1u);
    // The listed folder lives on under another name, and the next line creates a new one at its
    // path. Path and entry name are as listed, so only the folder's identity can tell them apart.
    fs::rename(home() / ".config", home() / ".config-moved");
    const auto stranger = folder(".config/org.example.Viewer", 500);
    const auto result = u.moveToTrash(items);
    EXPECT_EQ(result.failedPaths, std::vector<std::string>{notMoved});
    // Neither the new entry nor the renamed one may move, so nothing is counted and both still
    // exist.
    EXPECT_EQ(result.movedBytes, 0);
    EXPECT_TRUE(fs::exists(stranger / "data"));
    EXPECT_TRUE(fs::exists(home() / ".config-moved/org.example.Viewer/data"));
}

// Each name would match one of these folders if case were ignored, as "Fonts" does
// .local/share/fonts, so they have to be excluded explicitly. Entries inside a trash or a Flatpak
// installation are not leftovers even when they carry the identifier itself.
TEST_F(LinuxPlacesTest, WhatTheDesktopSharesIsNeverAnApplicationsEvenUnderItsName) {
    folder(".local/share/Trash/files/org.example.Fonts");
    folder(".local/share/flatpak/app/org.example.Fonts");
    folder(".local/share/applications");
    folder(".local/share/icons");
    folder(".local/share/fonts");
    folder(".local/share/keyrings");
    folder(".local/share/mime");
    folder(".config/autostart");
    folder(".config/systemd");
    folder(".config/dconf");
    folder(".config/morvantelsie");
    folder(".local/state/corvella");
    auto u = uninstaller();
    for (const char* name : {"Trash", "Flatpak", "Applications", "Icons", "Fonts", "Keyrings", "Mime", "Autostart",
                             "Systemd", "Dconf", "Morvantelsie", "Corvella"}) {
        // Names the application in the output when one pass of the loop fails.
        SCOPED_TRACE(name);
        EXPECT_EQ(found(u.leftovers(std::string("org.example.") + name, name, library().string())), Found{});
    }
    EXPECT_TRUE(u.orphans(library().string()).empty());
}

TEST_F(LinuxPlacesTest, ARemovedFlatpaksFilesAreFoundAndAnInstalledProgramsAreNot) {
    const auto gone = folder(".var/app/org.example.Gone", 5000);
    const auto goneData = folder(".local/share/org.example.Gone");
    const auto goneCache = folder(".cache/org.example.Gone.Helper");
    // Installed: indexed, or with a desktop entry (the package manager's, or a Flatpak's export).
    bundle(userApps(), "Installed.app", "org.example.Installed", "Installed");
    folder(".var/app/org.example.Installed");
    folder(".var/app/org.example.Packaged");
    folder(".config/org.example.Packaged");
    // This entry is all that marks the packaged program as installed: it has no bundle and no
    // registered copy.
    write(desktopEntries() / "org.example.Packaged.desktop", 10);
    // Never looked at for files of removed applications: what starts at login, and a trash.
    file(".config/autostart/org.example.Gone.desktop");
    file(".config/systemd/user/org.example.Gone.service");
    folder(".local/share/Trash/files/org.example.Trashed");

    const auto groups = uninstaller().orphans(library().string());
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].bundleID, "org.example.Gone");
    // The installed application shares the org.example prefix and is therefore named beside the
    // group.
    EXPECT_EQ(groups[0].vendorApp, "Installed");
    EXPECT_EQ(withoutFolders(groups[0].items),
              (std::vector<Item>{{gone.string(), sizeOf(gone), false, false},
                                 {goneData.string(), sizeOf(goneData), false, false}}));
    // An identifier below a removed one forms its own group. It would be withheld if
    // org.example.Gone were installed, as the last check shows.
    EXPECT_EQ(groups[1].bundleID, "org.example.Gone.Helper");
    EXPECT_EQ(withoutFolders(groups[1].items),
              (std::vector<Item>{{goneCache.string(), sizeOf(goneCache), false, false}}));

    // Once the Flatpak is back, its files are its own again.
    write(desktopEntries() / "org.example.Gone.desktop", 10);
    // One desktop entry clears both groups: it covers org.example.Gone.Helper along with
    // org.example.Gone.
    EXPECT_TRUE(uninstaller().orphans(library().string()).empty());
}

// Four copies are registered, and one is returned. The path asked about is dropped, as are the
// copy in the trash and the one whose path does not exist.
TEST_F(AppUninstallerTest, OtherLiveCopiesIgnoreThisPathAndEveryTrash) {
    const auto a = bundle(systemApps(), "Editor.app", "com.example.editor");
    const auto b = bundle(userApps(), "Editor.app", "com.example.editor");
    bundles.registerCopy("com.example.editor", a.string());
    bundles.registerCopy("com.example.editor", b.string());
    bundles.registerCopy("com.example.editor", trash() + "/files/Editor.app");
    bundles.registerCopy("com.example.editor", (temp.path() / "gone/Editor.app").string());
    auto u = uninstaller();
    EXPECT_EQ(u.otherLiveCopies("com.example.editor", a.string()), (std::vector<std::string>{b.string()}));
    // The copy stays registered but is gone from the disk, so existence must be checked on every
    // call and not taken from the registry.
    fs::remove_all(b);
    EXPECT_TRUE(u.otherLiveCopies("com.example.editor", a.string()).empty());
}

// The failing item stands in the middle, so the third one shows that the work goes on.
TEST_F(AppUninstallerTest, MoveToTrashGoesOnPastAFailure) {
    const auto first = leftover("Caches", "one", 100);
    const auto third = leftoverFolder("Caches", "three", 100);
    // The sizes are made up so they can be recognised in the total. The folder identity is left at
    // its default, and such items still move.
    const std::vector<Item> items{{first.string(), 11, false, false},
                                  {(library() / "Caches/missing").string(), 22, false, false},
                                  {third.string(), 33, false, false}};
    const auto result = uninstaller().moveToTrash(items);
    // 11 + 33 = 44: the total adds the sizes given in the items that moved, not sizes read from
    // the disk. The failed path is reported with the home shortened to a tilde.
    EXPECT_EQ(result, (AppUninstaller::TrashResult{44, {"~/Library/Caches/missing"}, {}}));
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(third));
    EXPECT_TRUE(fs::exists(trash() + "/files/one"));
    EXPECT_TRUE(fs::exists(trash() + "/files/three/data"));
}

// Leftovers depend on their bundle: if it stays, they stay too and are reported as kept, not as
// failed.
TEST_F(AppUninstallerTest, WhatAnAppLeftStaysWhenItsBundleCannotBeMoved) {
    const auto data = leftoverFolder("Application Support", "com.example.editor", 100);
    const auto prefs = leftover("Preferences", "com.example.editor.plist", 100);
    // The bundle is listed after a leftover and cannot be moved (it is gone): nothing moves.
    const std::vector<Item> items{{data.string(), 11, false, false},
                                  {(userApps() / "Editor.app").string(), 22, true, false},
                                  {prefs.string(), 33, false, false}};
    const auto result = uninstaller().moveToTrash(items);
    // The data folder stands before the bundle in the list and is kept all the same, so the
    // outcome does not follow from list order.
    EXPECT_EQ(result, (AppUninstaller::TrashResult{0,
                                                   {"~/Applications/Editor.app"},
                                                   {"~/Library/Application Support/com.example.editor",
                                                    "~/Library/Preferences/com.example.editor.plist"}}));
    EXPECT_TRUE(fs::exists(data));
    EXPECT_TRUE(fs::exists(prefs));

    // Once the bundle moves, so does what it left.
    const auto app = bundle(userApps(), "Editor.app", "com.example.editor");
    const auto moved = uninstaller().moveToTrash(items);
    // 11 + 22 + 33 = 66, the bundle and both leftovers. The same items are used again; only the
    // bundle now exists.
    EXPECT_EQ(moved.movedBytes, 66);
    EXPECT_TRUE(moved.failedPaths.empty());
    EXPECT_TRUE(moved.keptPaths.empty());
    EXPECT_FALSE(fs::exists(app));
    EXPECT_FALSE(fs::exists(data));
}

// The link is what belongs to the application, not the folder it leads to: it counts as zero
// bytes, and the target must keep its content.
TEST_F(AppUninstallerTest, ALinkedEntryMovesAsTheLinkItself) {
    // Climbs from the Library to a folder beside the home, so the target lies outside everything
    // that is searched.
    const auto outside = leftoverFolder("../../outside", "real", 100);
    fs::create_directories(library() / "Caches");
    fs::create_directory_symlink(outside, library() / "Caches/com.example.editor");
    auto u = uninstaller();
    const auto items = u.leftovers("com.example.editor", "Editor", library().string());
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].bytes, 0);
    EXPECT_EQ(u.moveToTrash(items).failedPaths, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(outside / "data"));
    EXPECT_TRUE(fs::is_symlink(trash() + "/files/com.example.editor"));
}

// A folder that is not there is no news; one that is there but cannot be listed (here a link on
// the way, which the file tree never follows) hides what lies in it, and the log says so.
TEST_F(AppUninstallerTest, AFolderThatCannotBeListedIsPassedOverWithALineInTheLog) {
    const auto outside = temp.path() / "outside";
    bundle(outside, "Editor.app", "com.example.editor", "Editor");
    write(outside / "Caches/com.example.editor", 100);
    fs::create_directories(library());
    fs::create_directory_symlink(outside / "Caches", library() / "Caches");
    fs::create_directories(systemApps());
    fs::create_directory_symlink(outside, systemApps() / "Linked");

    auto u = uninstaller();
    EXPECT_TRUE(u.leftovers("com.example.editor", "Editor", library().string()).empty());
    // Exactly one line: the other Library folders do not exist and are passed over in silence, and
    // so is the link among the applications.
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, host::LogLevel::error);
    EXPECT_EQ(lines[0].category, host::LogCategory::cleanup);
    // The reason is built from the error code because its wording comes from the standard library.
    EXPECT_EQ(lines[0].message, "listing ~/Library/Caches failed: " +
                                    std::make_error_code(std::errc::too_many_symbolic_link_levels).message());

    // Cleared so that the next check cannot be met by the line from before.
    log.clear();
    // Here the link is the root to be listed, which counts as a failure. Found as an entry in a
    // root, as in the check further down, it is just skipped.
    EXPECT_TRUE(AppRemovalWatcher::appPaths((systemApps() / "Linked").string(), files, log).empty());
    EXPECT_TRUE(log.contains(host::LogCategory::appRemoval, "listing an application folder failed: "));
    log.clear();
    // The link itself is passed over as a link; it is never listed.
    EXPECT_TRUE(AppRemovalWatcher::appPaths(systemApps().string(), files, log).empty());
    EXPECT_TRUE(AppRemovalWatcher::appPaths((temp.path() / "missing").string(), files, log).empty());
    EXPECT_TRUE(log.lines().empty());
}

// Identifiers compare without regard to case: com.Example.Editor and com.example.editor both
// answer to com.example.EDITOR. The link to the first bundle adds no third path, and a root that
// does not exist does no harm to the search.
TEST(LinuxAppBundlesTest, FindsCopiesReadsListsAndRunningBundles) {
    test::TemporaryDirectory temp;
    const auto root = temp.path() / "Applications";
    test::makeBundle(root, "Editor.app", Dict{{"CFBundleIdentifier", "com.Example.Editor"}}, test::PlistFormat::binary);
    test::makeBundle(root / "Sub", "Editor.app", Dict{{"CFBundleIdentifier", "com.example.editor"}});
    test::makeBundle(root, "Other.app", Dict{{"CFBundleIdentifier", "com.example.other"}});
    fs::create_directory_symlink(root / "Editor.app", root / "Link.app");
    host::LinuxAppBundles bundles(test::simulatedHost().log,
                                  {root.string(), (temp.path() / "missing").string()});
    auto paths = bundles.applicationPaths("com.example.EDITOR");
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{(root / "Editor.app").string(), (root / "Sub/Editor.app").string()}));
    EXPECT_EQ(bundles.lastUsedDate((root / "Editor.app").string()), std::nullopt);
    // A path with nothing there and a path to a folder both give no list, not an exception.
    EXPECT_FALSE(bundles.readPropertyList((root / "missing.plist").string()));
    EXPECT_FALSE(bundles.readPropertyList(root.string()));

    // The test makes no such bundle, so the answer is drawn from the text of the path. A path that
    // ends in the slash after MacOS names no program and gives nothing.
    EXPECT_EQ(host::LinuxAppBundles::bundleOfProgram("/Applications/Editor.app/Contents/MacOS/editor"),
              "/Applications/Editor.app");
    EXPECT_EQ(host::LinuxAppBundles::bundleOfProgram("/Applications/Editor.app/Contents/MacOS/"), std::nullopt);
    EXPECT_EQ(host::LinuxAppBundles::bundleOfProgram("/usr/bin/editor"), std::nullopt);
    // This test's own process runs from no bundle.
    for (const auto& running : bundles.runningBundles())
        EXPECT_NE(running.pid, static_cast<std::int32_t>(getpid()));
}

// A bundle whose Info.plist the property-list library cannot take (a binary list whose identifier,
// in UTF-16, holds a NUL character: the library asserts on it and would end the program) is
// skipped with a line in the log; the other bundles are still found.
TEST(LinuxAppBundlesTest, ABundleWithAListThatCannotBeReadIsSkippedAndLogged) {
    test::TemporaryDirectory temp;
    const auto root = temp.path() / "Applications";
    test::makeBundle(root, "Editor.app", Dict{{"CFBundleIdentifier", "com.example.editor"}},
                     test::PlistFormat::binary);
    // { "CFBundleIdentifier": "com.example.editor<NUL>" }, objects at 8, 11 and 32.
    std::string trap = "bplist00";
    trap += "\xd1\x01\x02";
    // The literal is split because a hex escape takes in every hex digit after it: joined, the C,
    // F and B of the key would become part of the last escape.
    trap += "\x5f\x10\x12"
            "CFBundleIdentifier";
    trap += "\x6f\x10\x13";
    for (const char c : std::string("com.example.editor"))
        trap += std::string{'\0', c};
    // Built by count, since appending a literal would stop at its first NUL. These two bytes are
    // the character that the library cannot take.
    trap += std::string(2, '\0');
    // The offset table starts where the objects end: 8 bytes of header, 3 for the dictionary, 3 +
    // 18 for the key and 3 + 38 for the value make 73.
    const auto table = trap.size();
    // Braces make a string of three characters with these values, one offset per object. Changing
    // the length of the key means changing the 32 as well.
    trap += std::string{8, 11, 32};
    // The trailer must come to exactly 32 bytes: 6 + 2 + 8 + 8 + 8. The start of the table is
    // written into its last byte alone, which works as long as it stays below 256; here it is 73.
    trap += std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x03" + std::string(8, '\0') +
            std::string(7, '\0') + static_cast<char>(table);
    fs::create_directories(root / "Trap.app/Contents");
    std::ofstream(root / "Trap.app/Contents/Info.plist", std::ios::binary) << trap;

    host::LinuxAppBundles bundles(test::simulatedHost().log, {root.string()});
    // Up to the NUL the second identifier equals the one asked for, so a reader that stopped there
    // would return both bundles.
    EXPECT_EQ(bundles.applicationPaths("com.example.editor"),
              std::vector<std::string>{(root / "Editor.app").string()});
    // Reading the list directly refuses it too, not only the search.
    EXPECT_FALSE(bundles.readPropertyList((root / "Trap.app/Contents/Info.plist").string()));
    // Read from the shared simulated host, whose log was handed to the bundles above.
    EXPECT_TRUE(test::simulatedHost().log.contains(
        host::LogCategory::appRemoval, "property list " + (root / "Trap.app/Contents/Info.plist").string() +
                                           " not read: a string in it holds a NUL character"));
}

} // namespace
} // namespace corvella
