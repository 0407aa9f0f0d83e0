/*
 * Checks how Flatpak apps and AppImages are found, reviewed, uninstalled and recognised while
 * running, against folder trees written into a temporary directory. The fixture pairs the real
 * Linux file tree with a scripted flatpak command, so a test decides both what the command answers
 * and what it does to the disk. Tests lay out apps first, then ask an uninstaller for the index,
 * the items to review or the orphans, and pass chosen items to moveToTrash. A derived fixture
 * fills a larger home, where names collide on purpose. Two further suites cover the process table
 * and the wording of rows and reviews.
 */
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "Host/Linux/Files/LinuxAppBundles.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/CorvellaApp/Cleanup/ScriptedCommands.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using AppKind = AppRemoval::AppKind;
using Item = AppUninstaller::Item;

// Flatpak apps and AppImages beside the bundles: indexed, uninstalled, counted as installed.
class LinuxAppFormsTest : public ::testing::Test {
protected:
    // Each call builds a new uninstaller over the fixture's own file tree, log and commands, so
    // the result must not outlive the test. The flatpak path given here is also the start of the
    // key under which a test scripts the command's answer.
    AppUninstaller uninstaller() {
        return AppUninstaller(files, bundles, log, test::simulatedHost().executor, at.home().string(), at.folders(),
                              {trash().string()},
                              std::nullopt, AppUninstaller::FlatpakTool{&commands, "/usr/bin/flatpak", 600});
    }
    // Trashed files are expected in its "files" subfolder under their own names.
    fs::path trash() const { return at.dataHome() / "Trash"; }
    // A set makes the comparison independent of the order in which items are listed; it also hides
    // a path listed twice.
    static std::set<std::string> listedPaths(const std::vector<Item>& items) {
        std::set<std::string> paths;
        for (const auto& item : items)
            paths.insert(item.path);
        return paths;
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared. A
    // folder that does not exist gives an empty list, where the iterator alone would throw.
    static std::vector<std::string> sortedNames(const fs::path& folder) {
        std::vector<std::string> names;
        if (fs::exists(folder))
            for (const auto& child : fs::directory_iterator(folder))
                names.push_back(child.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A file that cannot be opened reads as an empty string, so comparing with a non-empty text
    // also fails when the file has been moved away.
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Writes a file of exactly the given number of bytes below the home's Library, so that a test
    // can predict the sizes reported for it.
    fs::path leftover(const std::string& folder, const std::string& entry, std::size_t bytes = 100) {
        const auto path = at.home() / "Library" / folder / entry;
        test::InstalledAppFolders::write(path, std::string(bytes, 'x'));
        return path;
    }

    // The order of these members matters: the folders are built from the temporary path and the
    // environment from the folders, and members are initialised in the order they are declared.
    test::TemporaryDirectory temp;
    test::InstalledAppFolders at{temp.path()};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", at.dataHome().string()};
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    host::SimulatedLog log;
    test::ScriptedCommands commands;
};

// Mixes what must be listed with near misses of each kind: a runtime, this program itself, an app
// folder with nothing deployed, hidden entries, links and a plain script. The whole index is
// compared, so one entry too many fails as well as one missing.
TEST_F(LinuxAppFormsTest, TheIndexListsFlatpaksOfBothInstallationsAndAppImagesAndNothingElse) {
    const auto hello = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto viewer = at.flatpak(at.systemFlatpaks(), "org.example.Viewer"); // exports no entry
    at.flatpak(at.userFlatpaks(), "org.test.Platform", "Platform", "Runtime");  // no application
    at.flatpak(at.userFlatpaks(), "com.morvantelsie.corvella", "Corvella");     // this program itself
    // Architecture and branch folders alone do not make an installed app: nothing is deployed in
    // them.
    fs::create_directories(at.userFlatpaks() / "org.test.Undeployed/x86_64/stable");
    fs::create_directories(at.userFlatpaks() / ".removed/org.test.Old");
    // A link to an app that is already listed must not make it appear a second time under another
    // path.
    fs::create_directory_symlink(hello, at.userFlatpaks() / "org.test.Linked");

    // No extension here, and still expected in the index: an AppImage is not recognised by its
    // file name alone.
    const auto editor = at.appImage(at.localBin() / "editor");
    // The integrated entry supplies the identifier: without the prefix up to the dash and without
    // ".desktop", this name gives org.example.Editor. The shown name comes from the entry too.
    at.integrate(editor, "appimagekit_0f3c9d2e-org.example.Editor.desktop", "Editor");
    const auto tool = at.appImage(at.userApps() / "Tool-1.0-x86_64.AppImage");
    // The opposite case to the editor: the extension, here in lower case, is enough whatever the
    // file contains.
    test::InstalledAppFolders::write(at.userApps() / "Named.appimage", "not even a program");
    test::InstalledAppFolders::write(at.localBin() / "run.sh", "#!/bin/sh\n");
    at.appImage(at.localBin() / ".hidden.AppImage");
    // The link has the right extension and leads to a real AppImage, but only the file it points
    // to is to be listed.
    fs::create_symlink(tool, at.localBin() / "tool.AppImage");

    const auto index = AppRemovalWatcher::index(at.folders(), files, bundles, log);
    // Where no entry gives a name, another value stands in: the Flatpak without an exported entry
    // is shown by its identifier, and an AppImage without one uses its file name for both. Only
    // the last extension is dropped, so Tool-1.0-x86_64.AppImage becomes Tool-1.0-x86_64.
    EXPECT_EQ(index, (AppRemoval::Index{
                         {hello.string(), {"org.test.Hello", "Hello Test", AppKind::flatpak}},
                         {viewer.string(), {"org.example.Viewer", "org.example.Viewer", AppKind::flatpak}},
                         {editor.string(), {"org.example.Editor", "Editor", AppKind::appImage}},
                         {tool.string(), {"Tool-1.0-x86_64", "Tool-1.0-x86_64", AppKind::appImage}},
                         {(at.userApps() / "Named.appimage").string(), {"Named", "Named", AppKind::appImage}},
                     }));

    // The order of the list is not part of what is checked, so it is sorted by path first. The
    // simulated bundles add nothing, which leaves the same five apps as in the index.
    auto apps = uninstaller().installedApps();
    std::sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    ASSERT_EQ(apps.size(), 5u);
    // Neither a version nor a last use is reported for these two forms, and both must stay empty
    // rather than hold a made-up value.
    for (const auto& app : apps) {
        EXPECT_EQ(app.version, std::nullopt);
        EXPECT_EQ(app.lastUsed, std::nullopt);
    }
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const auto& app) { return app.path == hello; });
    ASSERT_NE(found, apps.end());
    EXPECT_EQ(found->kind, AppKind::flatpak);
}

// An uninstall counts only when the command succeeded and the app's folder is really gone. The
// last case answers like a success but leaves the folder, and must be reported just like a
// refusal.
TEST_F(LinuxAppFormsTest, AFlatpakIsUninstalledFromItsInstallationAndItsLeftoversFollowOnlyOnceItIsGone) {
    const struct {
        const char* name;
        bool system;
        std::optional<std::string> answer; // none: flatpak failed, or the administrator refused
        bool removes;                      // the app's folder is gone afterwards
        // The expected outcome, true only in the rows where flatpak answers and the folder is
        // removed as well.
        bool uninstalled;
    } cases[] = {
        {"user, done", false, "", true, true},
        {"system, allowed", true, "", true, true},
        {"system, refused", true, std::nullopt, false, false},
        {"said done but still there", false, "", false, false},
    };
    // The cases share one home and one command script, so each pass sets up its own app, leftover
    // and answer, and clears the folders again at the end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto installation = c.system ? at.systemFlatpaks() : at.userFlatpaks();
        const auto app = at.flatpak(installation, "org.test.Hello", "Hello Test");
        const auto cache = leftover("Caches", "org.test.Hello", 500);
        // Without this, the runs of earlier cases would still be counted below.
        commands.ran.clear();
        commands.answers["/usr/bin/flatpak uninstall"] = c.answer;
        // The folder disappears while the command runs, as with the real tool, so the uninstaller
        // can look at the disk afterwards. The lambda refers to this pass's locals and has to be
        // set anew in each one.
        commands.duringRun = [&] {
            if (c.removes)
                fs::remove_all(app);
        };

        // The app and its leftover go in together, with different sizes, so the totals below show
        // which of them was counted where.
        const auto result = uninstaller().moveToTrash({Item{app.string(), 3000, true, false},
                                                       Item{cache.string(), 500, false, false}});
        // Exactly one run: the leftover needs no command, and a refusal is not tried again.
        ASSERT_EQ(commands.ran.size(), 1u);
        EXPECT_EQ(commands.ran[0].executable, "/usr/bin/flatpak");
        // The choice between --user and --system has to follow from the installation folder that
        // holds the app, since the item itself carries only a path.
        EXPECT_EQ(commands.ran[0].arguments, (std::vector<std::string>{"uninstall", c.system ? "--system" : "--user",
                                                                       "--noninteractive", "org.test.Hello"}));
        if (c.uninstalled) {
            // The app is gone for good, not in the Trash: only what it left counts as moved.
            EXPECT_EQ(result.uninstalledBytes, 3000);
            EXPECT_EQ(result.movedBytes, 500);
            EXPECT_TRUE(result.failedPaths.empty());
            EXPECT_TRUE(result.keptPaths.empty());
            EXPECT_FALSE(fs::exists(cache));
        } else {
            // Nothing is counted, not even the 500 bytes of the leftover: an app that is still
            // installed still needs its files.
            EXPECT_EQ(result.movedBytes, 0);
            EXPECT_EQ(result.uninstalledBytes, 0);
            // Paths inside the home are reported with "~" in place of the home folder, giving
            // ~/.local/share/flatpak/app/org.test.Hello. The system installation lies outside the
            // home, so its path is shown in full.
            const auto shown = c.system ? app.string() : "~" + app.string().substr(at.home().string().size());
            EXPECT_EQ(result.failedPaths, std::vector<std::string>{shown});
            // The leftover is reported as kept, apart from the failures, because moving it was
            // never tried.
            EXPECT_EQ(result.keptPaths, std::vector<std::string>{"~/Library/Caches/org.test.Hello"});
            EXPECT_TRUE(fs::exists(cache));
        }
        // A refused case leaves the app and its leftover in place, so both are removed by hand
        // before the next one. The Trash is not emptied: the second successful case moves a cache
        // whose name is already taken there.
        fs::remove_all(app);
        fs::remove_all(at.home() / "Library");
    }
}

// The integrated entries and icons of an AppImage are separate items in the review. They move when
// they are passed to moveToTrash, and an icon that another app's entry also names is not offered.
TEST_F(LinuxAppFormsTest, AnAppImageGoesToTheTrashWithTheEntriesAndIconsIntegratedForIt) {
    const auto editor = at.appImage(at.userApps() / "Editor.AppImage");
    const auto other = at.appImage(at.userApps() / "Other.AppImage");
    const auto entry = at.integrate(editor, "appimagekit_0f3c-Editor.desktop", "Editor", "appimagekit_0f3c_editor");
    // A second entry for the same program, to show that all its entries are found and not just the
    // first. Its icon is also named by the other AppImage's entry.
    const auto second = at.integrate(editor, "appimagekit_0f3c-Editor-new.desktop", "Editor (new)", "shared");
    const auto otherEntry = at.integrate(other, "appimagekit_99aa-Other.desktop", "Other", "shared");
    // The entry gives a bare icon name, so every size folder has to be searched for it, and both
    // .png and .svg count.
    const auto icon = at.icons() / "hicolor/256x256/apps/appimagekit_0f3c_editor.png";
    const auto scalable = at.icons() / "hicolor/scalable/apps/appimagekit_0f3c_editor.svg";
    const auto sharedIcon = at.icons() / "hicolor/256x256/apps/shared.png";
    for (const auto& file : {icon, scalable, sharedIcon})
        test::InstalledAppFolders::write(file, "icon");

    // Everything that will move is listed for review: the program, its entries and their icons.
    auto u = uninstaller();
    const auto items = u.items(editor.string(), "Editor", "Editor", (at.home() / "Library").string());
    // Five paths: the program, two entries and two files of the one icon. The shared icon is
    // missing because the other AppImage still shows it.
    EXPECT_EQ(listedPaths(items), (std::set<std::string>{editor.string(), entry.string(), second.string(),
                                                         icon.string(), scalable.string()}));
    // The program has to come first, since the next step passes items[0] alone.
    ASSERT_TRUE(items[0].isAppBundle);

    // Nothing that is not listed moves: the program alone takes nothing along.
    EXPECT_EQ(u.moveToTrash({items[0]}).movedBytes, items[0].bytes);
    for (const auto& kept : {entry, second, icon, scalable})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    // Puts the program back and drops the whole Trash, so that the full move below starts from the
    // state that was listed.
    fs::rename(trash() / "files/Editor.AppImage", editor);
    fs::remove_all(trash());

    const auto result = u.moveToTrash(items);
    EXPECT_TRUE(result.failedPaths.empty());
    for (const auto& gone : {editor, entry, second, icon, scalable})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    // What the other AppImage still shows stays.
    for (const auto& kept : {other, otherEntry, sharedIcon})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::exists(trash() / "files/Editor.AppImage"));
    EXPECT_TRUE(fs::exists(trash() / "files/appimagekit_0f3c-Editor.desktop"));
    // An AppImage is only a file: removing it must not start flatpak or any other command.
    EXPECT_TRUE(commands.ran.empty());
}

// An entry's icon is taken only where it is a picture in the user's icon folders as written: a
// way out of them by "..", by a link or to a file that is no picture lists and moves nothing.
TEST_F(LinuxAppFormsTest, AnIntegratedEntryNeverTakesAFileOutsideTheIconFolders) {
    const auto documents = at.home() / "Documents";
    const auto thesis = documents / "thesis.pdf";
    // A real picture by its extension, so only its place outside the icon folders can rule it out.
    const auto photo = documents / "photo.png";
    const auto keyring = at.dataHome() / "keyrings/login.keyring";
    test::InstalledAppFolders::write(thesis, "thesis");
    test::InstalledAppFolders::write(photo, "photo");
    test::InstalledAppFolders::write(keyring, "secret");
    const auto apps = at.icons() / "hicolor/48x48/apps";
    // The reverse of the photo: it lies in an icon folder but is no picture.
    test::InstalledAppFolders::write(apps / "notes.txt", "notes");
    fs::create_symlink(photo, apps / "linked.png");
    // Makes a whole folder outside reachable by a path that contains no "..", so looking for ".."
    // in the text would not be enough.
    fs::create_directory_symlink(documents, at.icons() / "elsewhere");
    const std::string icons = at.icons().string();
    // The first seven are absolute paths and the last three are icon names to be looked up. In the
    // second, "hicolor/.." returns to the icon folder and the next ".." leaves it for the data
    // folder, where the keyring lies. The seventh only spells the linked picture differently, with
    // a double slash and a "." part.
    const std::string cases[] = {
        icons + "/../../../Documents/thesis.pdf",
        icons + "/hicolor/../../keyrings/login.keyring",
        icons + "/hicolor/48x48/apps/../../../../../Documents/photo.png",
        icons + "/hicolor/48x48/apps/linked.png",
        icons + "/elsewhere/photo.png",
        icons + "/hicolor/48x48/apps/notes.txt",
        icons + "/hicolor/48x48//apps/./linked.png",
        "../../../../../Documents/photo",
        "elsewhere/photo",
        "linked",
    };
    // The previous pass moved the program and its entry to the Trash, so both are made again for
    // every icon.
    for (const auto& icon : cases) {
        SCOPED_TRACE(icon);
        const auto editor = at.appImage(at.userApps() / "Editor.AppImage");
        const auto entry = at.integrate(editor, "appimagekit_0f3c-Editor.desktop", "Editor", icon);
        auto u = uninstaller();
        const auto items = u.items(editor.string(), "Editor", "Editor", (at.home() / "Library").string());
        // Only the icon is refused; the program and the entry that names it are still listed and
        // moved.
        EXPECT_EQ(listedPaths(items), (std::set<std::string>{editor.string(), entry.string()}));
        const auto result = u.moveToTrash(items);
        EXPECT_TRUE(result.failedPaths.empty());
        EXPECT_EQ(sortedNames(trash() / "files"),
                  (std::vector<std::string>{"Editor.AppImage", "appimagekit_0f3c-Editor.desktop"}));
        // The contents are compared and not just the presence, so a file that was emptied or
        // replaced would be noticed too.
        for (const auto& [file, text] : {std::pair{thesis, "thesis"},
                                         {photo, "photo"},
                                         {keyring, "secret"},
                                         std::pair{apps / "notes.txt", "notes"}})
            EXPECT_EQ(contents(file), text) << file;
        // This looks at the link itself. A check with exists would follow it to the photo and say
        // nothing about a link that was taken.
        EXPECT_TRUE(fs::is_symlink(apps / "linked.png"));
        fs::remove_all(trash());
    }
}

// A home of about 120 entries and 40 programs: packaged programs with their desktop entries,
// Flatpak apps, AppImages that declare an identifier through their own entry and AppImages known
// only by their file name, the session's units with what the system ships, and the shared folders.
class GeneratedHomeTest : public LinuxAppFormsTest {
protected:
    // Each name becomes an installed program with its own desktop entry and folders. "code" and
    // "nvim" are also the file names of two AppImages below, which is what makes their folders
    // disputed.
    static constexpr const char* packaged[] = {
        "code",
        "nvim",
        "firefox-esr",
        "org.gnome.Nautilus",
        "org.gnome.Evolution",
        "thunderbird",
        "gimp",
        "inkscape",
        "libreoffice",
        "vlc",
        "org.kde.kate",
        "org.gnome.Terminal",
        "transmission",
        "audacity",
        "blender",
        "obs",
        "krita",
        "calibre",
        "keepassxc",
        "syncthing",
        "evince",
        "eog",
        "gedit",
        "meld",
        "filezilla",
        "remmina",
        "shotwell",
        "rhythmbox",
        "qbittorrent",
        "steam",
        "signal-desktop",
        "zim",
    };

    fs::path root() const { return at.root; }
    fs::path systemEntries() const { return root() / "usr/share/applications"; }
    fs::path systemUnits() const { return root() / "usr/lib/systemd/user"; }
    fs::path units() const { return at.home() / ".config/systemd/user"; }
    std::string library() const { return (at.home() / "Library").string(); }
    fs::path home(const std::string& relative) const { return at.home() / relative; }
    // Creates the folder by writing a file into it, so it is never empty.
    void folder(const std::string& relative) {
        test::InstalledAppFolders::write(home(relative) / "data", "data");
    }
    void file(const fs::path& path) { test::InstalledAppFolders::write(path, "[Unit]\n"); }
    // The target comes first, as in create_symlink. The parent folders are made here because
    // create_symlink does not create them.
    void link(const fs::path& target, const fs::path& path) {
        fs::create_directories(path.parent_path());
        fs::create_symlink(target, path);
    }

    // Hides the base fixture's version. The places for desktop entries, units and autostart
    // entries are set to folders below the test's root, so the programs installed on the machine
    // running the test cannot change the result.
    AppUninstaller uninstaller() {
        auto places = LeftoverPlaces::Folders::in(at.home().string());
        places.desktopEntryFolders = {systemEntries().string(), at.applications().string()};
        places.systemUnitFolders = {(root() / "etc/systemd/user").string(), systemUnits().string()};
        places.systemAutostartFolders = {(root() / "etc/xdg/autostart").string()};
        return AppUninstaller(files, bundles, log, test::simulatedHost().executor, at.home().string(),
                              at.folders(), {trash().string()}, places);
    }

    // The base fixture is complete by the time this body runs, so its folders can be used here.
    // The home is built afresh for each test.
    GeneratedHomeTest() {
        for (const char* program : packaged) {
            test::InstalledAppFolders::write(systemEntries() / (std::string(program) + ".desktop"),
                                             "[Desktop Entry]\nType=Application\nName=P\nExec=/usr/bin/p\n");
            folder(".config/" + std::string(program));
            folder(".cache/" + std::string(program));
        }
        // Every second program, starting with the first, also has a data folder: "code" gets one
        // and "nvim" does not, which is why Neovim's is added separately below.
        for (std::size_t i = 0; i < std::size(packaged); i += 2)
            folder(".local/share/" + std::string(packaged[i]));
        // What the packaged editor and Neovim keep, under their names.
        for (const char* place : {".config/Code", ".local/share/nvim", ".local/state/nvim"})
            folder(place);
        // Shared by the desktop and every program.
        for (const char* place : {".config/dconf", ".config/pipewire", ".local/share/keyrings",
                                  ".local/share/Trash", ".local/state/wireplumber", ".local/share/icons",
                                  ".cache/thumbnails", ".cache/fontconfig", ".local/share/gvfs-metadata"})
            folder(place);

        hello = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
        viewer = at.flatpak(at.systemFlatpaks(), "org.example.Viewer", "Viewer");
        editor = at.appImage(at.userApps() / "Editor.AppImage");
        editorEntry = at.integrate(editor, "appimagekit_0f3c-org.example.Editor.desktop", "Editor");
        // No entry is integrated for this one or the next two, so their file names are all that is
        // known of them.
        code = at.appImage(at.localBin() / "code");
        nvim = at.appImage(at.userApps() / "nvim.appimage");
        keyringDaemon = at.appImage(at.localBin() / "gnome-keyring-daemon");
        pipewire = at.appImage(at.localBin() / "pipewire");
        // This entry declares the very name that the session's pipewire units and the shared
        // .config/pipewire carry.
        pipewireEntry = at.integrate(pipewire, "pipewire.desktop", "PipeWire");
        tracker = at.appImage(at.userApps() / "Tracker.AppImage");
        // Without its prefix the entry is called tracker-miner-fs-3, the same as a unit and an
        // autostart entry that the system ships.
        trackerEntry = at.integrate(tracker, "appimagekit_5e-tracker-miner-fs-3.desktop", "Tracker");
        for (const char* place :
             {".var/app/org.test.Hello", ".var/app/org.example.Viewer", ".var/app/org.gone.App",
              ".config/org.example.Editor", ".cache/org.example.Editor", ".local/share/org.example.Editor"})
            folder(place);
        file(home(".config/autostart/org.example.Editor.desktop"));

        // The session: the system's units and entries, and the user's links, drop-ins and masks.
        for (const char* unit : {"pipewire.service", "pipewire.socket", "gnome-keyring-daemon.socket",
                                 "gnome-keyring-daemon.service", "tracker-miner-fs-3.service"})
            file(systemUnits() / unit);
        file(root() / "etc/xdg/autostart/tracker-miner-fs-3.desktop");
        // A link in a ".wants" folder is how systemd records that a unit is enabled; removing it
        // would switch the session's own service off.
        link(systemUnits() / "pipewire.socket", units() / "sockets.target.wants/pipewire.socket");
        link(systemUnits() / "pipewire.service", units() / "default.target.wants/pipewire.service");
        file(units() / "pipewire.service.d/override.conf");
        // Carries the contested name but leads to something that is no unit at all.
        link("/usr", units() / "pipewire.path");
        link(systemUnits() / "gnome-keyring-daemon.socket",
             units() / "sockets.target.wants/gnome-keyring-daemon.socket");
        // A link to /dev/null masks a unit in systemd. Taking it away would let the system's unit
        // start again.
        link("/dev/null", units() / "tracker-miner-fs-3.service");
        file(home(".config/autostart/tracker-miner-fs-3.desktop"));
        // The counterpart: the system ships no unit of this name, so the unit and the link that
        // enables it do belong to the Editor.
        file(units() / "org.example.Editor.service");
        link(units() / "org.example.Editor.service",
             units() / "default.target.wants/org.example.Editor.service");
    }

    // Path to matched by name, for everything the review would list but the application itself.
    std::map<std::string, bool> offered(AppUninstaller& u, const std::string& path) {
        // The identifier and name are derived from the path alone, so what is offered rests on
        // what the uninstaller recognises there.
        const auto app = u.packagedApp(path);
        EXPECT_TRUE(app) << path;
        std::map<std::string, bool> result;
        if (!app)
            return result;
        // Reached only with a recognised app: a failed EXPECT_TRUE does not stop the function, so
        // the return above keeps the empty optional from being read.
        for (const auto& item : u.items(path, app->bundleID, app->name, library())) {
            if (!item.isAppBundle)
                result[item.path] = item.matchedByName;
        }
        return result;
    }

    fs::path hello, viewer, editor, editorEntry, code, nvim, keyringDaemon, pipewire, pipewireEntry, tracker,
        trackerEntry;
};

// First checks that no app is offered anything on a forbidden list, then the exact offer for
// single apps, and last what changes when a packaged program goes away. The forbidden list holds
// only while the packaged programs are installed, so its check has to come first.
TEST_F(GeneratedHomeTest, AnAppIsOfferedOnlyWhatIsProvablyItsOwn) {
    auto u = uninstaller();
    const auto apps = u.installedApps();
    ASSERT_EQ(apps.size(), 8u);

    // Never offered, for whichever application: what installed programs keep, the session's units,
    // links, drop-ins, masks and autostart entries that the system ships, and what the desktop
    // shares.
    std::set<std::string> never;
    // A data folder is listed for every program although only some have one; a path that does not
    // exist simply never matches.
    for (const char* program : packaged) {
        never.insert(home(".config/" + std::string(program)).string());
        never.insert(home(".cache/" + std::string(program)).string());
        never.insert(home(".local/share/" + std::string(program)).string());
    }
    // Includes the parent folders of the user's own entries and units: a single file in them may
    // be offered, but never the folder as a whole.
    for (const char* place :
         {".config/Code", ".local/share/nvim", ".local/state/nvim", ".config/dconf", ".config/pipewire",
          ".local/share/keyrings", ".local/share/Trash", ".local/state/wireplumber", ".local/share/icons",
          ".cache/thumbnails", ".config/autostart", ".config/systemd", ".local/share/applications",
          ".config/autostart/tracker-miner-fs-3.desktop"})
        never.insert(home(place).string());
    for (const char* unit :
         {"sockets.target.wants/pipewire.socket", "default.target.wants/pipewire.service",
          "pipewire.service.d", "pipewire.path", "sockets.target.wants/gnome-keyring-daemon.socket",
          "tracker-miner-fs-3.service"})
        never.insert((units() / unit).string());
    for (const auto& app : apps) {
        SCOPED_TRACE(app.path);
        for (const auto& [path, byName] : offered(u, app.path))
            EXPECT_FALSE(never.contains(path)) << path;
    }

    // What is offered, and ticked where it is named after an identifier the application declares.
    using Offered = std::map<std::string, bool>;
    // Every value is false because each path follows from the identifier or the entry and not from
    // the program's file name. The list reaches from folders and the autostart entry to the unit
    // and the link enabling it.
    EXPECT_EQ(offered(u, editor.string()),
              (Offered{{editorEntry.string(), false},
                       {home(".config/org.example.Editor").string(), false},
                       {home(".local/share/org.example.Editor").string(), false},
                       {home(".cache/org.example.Editor").string(), false},
                       {home(".config/autostart/org.example.Editor.desktop").string(), false},
                       {(units() / "org.example.Editor.service").string(), false},
                       {(units() / "default.target.wants/org.example.Editor.service").string(), false}}));
    EXPECT_EQ(offered(u, hello.string()), (Offered{{home(".var/app/org.test.Hello").string(), false}}));
    // Only its own desktop entry: the shared folder and the units of the same name stay out, even
    // though the entry declares that name.
    EXPECT_EQ(offered(u, pipewire.string()), (Offered{{pipewireEntry.string(), false}}));
    EXPECT_EQ(offered(u, tracker.string()), (Offered{{trackerEntry.string(), false}}));
    // Nothing at all: the packaged programs' entries hold the names "code" and "nvim", and a
    // system unit has the name of the keyring daemon.
    for (const auto& stemOnly : {code, nvim, keyringDaemon})
        EXPECT_EQ(offered(u, stemOnly.string()), Offered{}) << stemOnly;

    // Once the packaged editor and Neovim are removed, what matches the AppImages' file names is
    // offered, but never ticked: a file name declares nothing.
    fs::remove(systemEntries() / "code.desktop");
    // The same uninstaller is used on, so installed entries have to be read again for each review
    // and not remembered from the first one.
    fs::remove(systemEntries() / "nvim.desktop");
    // Both .config/code and .config/Code are expected, so the file name is matched without regard
    // to case.
    EXPECT_EQ(offered(u, code.string()), (Offered{{home(".local/share/code").string(), true},
                                                  {home(".config/code").string(), true},
                                                  {home(".config/Code").string(), true},
                                                  {home(".cache/code").string(), true}}));
    EXPECT_EQ(offered(u, nvim.string()), (Offered{{home(".local/share/nvim").string(), true},
                                                  {home(".config/nvim").string(), true},
                                                  {home(".cache/nvim").string(), true},
                                                  {home(".local/state/nvim").string(), true}}));
}

TEST_F(LinuxAppFormsTest, InstalledFlatpaksAndAppImagesCountAsCopies) {
    const auto user = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto system = at.flatpak(at.systemFlatpaks(), "org.test.Hello", "Hello Test");
    const auto editor = at.appImage(at.userApps() / "Editor.AppImage");
    at.integrate(editor, "appimagekit_0f3c-org.example.Editor.desktop", "Editor");
    auto u = uninstaller();
    // The identifier is asked for in lower case and still matches. The path given second is the
    // copy being removed and is left out, so only the system's copy is returned.
    EXPECT_EQ(u.otherLiveCopies("org.test.hello", user.string()), std::vector<std::string>{system.string()});
    EXPECT_EQ(u.copiesOf("org.example.Editor"), std::vector<std::string>{editor.string()});

    // What an installed app keeps is no orphan; what a gone one kept is.
    leftover("Caches", "org.test.Hello");
    leftover("Caches", "org.example.Editor");
    leftover("Caches", "org.gone.App");
    const auto orphans = u.orphans((at.home() / "Library").string());
    // Two of the three caches belong to installed apps, one a Flatpak and one an AppImage whose
    // identifier comes from its entry. Only the third is left over.
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].bundleID, "org.gone.App");
}

// packagedApp has to agree with the index: the same file is an app in one of the watched folders
// and nothing elsewhere.
TEST_F(LinuxAppFormsTest, APackagedAppIsRecognisedOnlyWhereTheIndexWouldList) {
    const auto hello = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto editor = at.appImage(at.localBin() / "editor");
    test::InstalledAppFolders::write(at.localBin() / "script", "#!/bin/sh\n");
    // A genuine AppImage in a folder that is not among those searched, so it must not be
    // recognised.
    const auto elsewhere = at.appImage(temp.path() / "Downloads/Editor.AppImage");
    auto u = uninstaller();
    EXPECT_EQ(u.packagedApp(hello.string()), (AppRemoval::App{"org.test.Hello", "Hello Test", AppKind::flatpak}));
    EXPECT_EQ(u.packagedApp(editor.string()), (AppRemoval::App{"editor", "editor", AppKind::appImage}));
    EXPECT_EQ(u.packagedApp((at.localBin() / "script").string()), std::nullopt);
    EXPECT_EQ(u.packagedApp(elsewhere.string()), std::nullopt);
    EXPECT_EQ(u.packagedApp((at.userFlatpaks() / "org.test.Missing").string()), std::nullopt);
    // Nothing exists at this path, so the answer comes from the path alone; what is neither of the
    // two Linux forms counts as a bundle.
    EXPECT_EQ(u.kindAt((at.userApps() / "Editor.app").string()), AppKind::bundle);
}

// Processes of the Linux forms, read from a /proc laid out by the test.
TEST(LinuxAppBundlesRunningTest, SandboxesAndAppImagesAreKnownFromTheProcessTable) {
    test::TemporaryDirectory temp;
    // Stands in for /proc with one folder per process. Each has just the files needed for its
    // case, so the reader also has to cope with missing ones.
    const auto proc = temp.path() / "proc";
    const auto appImage = test::InstalledAppFolders::appImage(temp.path() / "Editor.AppImage");
    const auto write = test::InstalledAppFolders::write;
    // In a Flatpak app's scope.
    write(proc / "100/cgroup", "0::/user.slice/app.slice/app-flatpak-org.test.Hello-100.scope\n");
    // In a sandbox that no scope holds.
    write(proc / "101/cgroup", "0::/\n");
    // Flatpak places this file at the root of each sandbox, so it is read through the process's
    // own root and gives the identifier when the cgroup does not.
    write(proc / "101/root/.flatpak-info", "[Application]\nname=org.test.Viewer\nruntime=runtime/x/1\n");
    // The AppImage's runtime itself, and what it started.
    write(proc / "102/cgroup", "0::/\n");
    fs::create_symlink(appImage, proc / "102/exe");
    write(proc / "103/cgroup", "0::/\n");
    // This process runs another program, so only the APPIMAGE variable in its environment ties it
    // to the AppImage.
    fs::create_symlink("/usr/bin/true", proc / "103/exe");
    // Entries in environ are separated by NUL bytes, so the length is given: 12 characters for
    // HOME, one NUL and 9 for "APPIMAGE=" make 22. Without it the string would end at the first
    // NUL.
    write(proc / "103/environ", std::string("HOME=/home/u\0APPIMAGE=", 22) + appImage.string() + std::string(1, '\0'));
    // A bundle's program, and an ordinary one.
    write(proc / "104/cgroup", "0::/\n");
    // The link leads to a path that need not exist, since only its text is used. The bundle is the
    // part up to and including ".app".
    fs::create_symlink("/Applications/Editor.app/Contents/MacOS/editor", proc / "104/exe");
    write(proc / "105/cgroup", "0::/\n");
    fs::create_symlink("/usr/bin/true", proc / "105/exe");
    // A relative path does not say which file is meant, so this process must not be reported.
    write(proc / "105/environ", std::string("APPIMAGE=relative\0", 18));

    host::SimulatedLog log;
    host::LinuxAppBundles bundles(log, {}, proc.string());
    auto running = bundles.runningBundles();
    // The order in which processes are read is not checked, so they are sorted by number first.
    std::sort(running.begin(), running.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    // Sandboxed apps are known by identifier and have no path; AppImages and bundles are known by
    // path. Process 105 is absent.
    EXPECT_EQ(running, (std::vector<host::AppBundles::RunningBundle>{
                           {100, "", "org.test.Hello"},
                           {101, "", "org.test.Viewer"},
                           {102, appImage.string()},
                           {103, appImage.string()},
                           {104, "/Applications/Editor.app"},
                       }));
}

} // namespace
} // namespace corvella

#include "CorvellaApp/Cleanup/Uninstall/UninstallRules.h"

namespace corvella {
namespace {

// The form is named in front of the text for Flatpak and AppImage, while a plain bundle gets no
// prefix.
TEST(UninstallRulesLinuxFormsTest, RowsAndReviewsSayWhatFormAnAppTakes) {
    using Kind = AppRemoval::AppKind;
    // The empty last use is what yields "not recorded" below. Only the kind is changed between the
    // checks, so any difference in the text comes from it.
    AppUninstaller::InstalledApp app{"/p", "org.test.Hello", "Hello", std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, Kind::flatpak};
    EXPECT_EQ(UninstallRules::detailLine(app), "Flatpak · Last opened: not recorded");
    app.kind = Kind::appImage;
    EXPECT_EQ(UninstallRules::detailLine(app), "AppImage · Last opened: not recorded");
    app.kind = Kind::bundle;
    EXPECT_EQ(UninstallRules::detailLine(app), "Last opened: not recorded");

    UninstallModel::UninstallApp review{"/p", "org.test.Hello", "Hello", std::nullopt, false, Kind::flatpak};
    EXPECT_EQ(UninstallRules::subtitle(review), "Flatpak · org.test.Hello");
    // For a removed app, "Removed" takes the place of the form and is not added to it, although
    // the kind is still flatpak.
    review.isRemoved = true;
    EXPECT_EQ(UninstallRules::subtitle(review), "Removed · org.test.Hello");

    // A Flatpak exports its icon under its application identifier, so that serves as the theme
    // name. An AppImage gets the general icon for programs, whatever its own identifier is.
    EXPECT_EQ(UninstallRules::themeIconName(Kind::flatpak, "org.test.Hello"), "org.test.Hello");
    EXPECT_EQ(UninstallRules::themeIconName(Kind::appImage, "Editor"), "application-x-executable");
    EXPECT_EQ(UninstallRules::themeIconName(Kind::bundle, "com.example.editor"), "");
}

} // namespace
} // namespace corvella
