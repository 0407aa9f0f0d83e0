#include "CorvellaApp/Cleanup/CleanupViewModel.h"
#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "Host/Linux/Processes/LinuxCommandRunner.h"
#include "Host/Simulated/SimulatedFolderWatch.h"
#include "tests/CorvellaApp/Cleanup/CleanupModelFixture.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/support/FakeSettingsSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Item = AppUninstaller::Item;

// A home where other programs are installed, each with what it keeps in the user's folders: by
// desktop entries of the system's, by packages (listed by the real dpkg-query from a database of
// the test's own) and programs of the system, as a Flatpak app. An
// AppImage's desktop entry may declare any identifier; whatever it declares, nothing of theirs is
// ticked, counted in the Uninstall tab's size or announced as what the AppImage left.
class AnotherProgramsDataTest : public test::CleanupViewModelTest {
protected:
    // Large enough that, counted, one folder alone makes a removal worth telling.
    static constexpr std::size_t dataBytes = 1'100'000;

    AnotherProgramsDataTest() {
        systemEntry("org.gnome.Evolution", "Exec=evolution %U\nIcon=org.gnome.Evolution\n");
        data({".local/share/evolution", ".config/evolution", ".cache/evolution"});
        systemEntry("org.gnome.Nautilus", "Exec=nautilus --new-window %U\nIcon=org.gnome.Nautilus\n");
        data({".local/share/nautilus", ".config/nautilus", ".config/org.gnome.Nautilus"});
        systemEntry("syncthing-start", "Exec=/usr/bin/syncthing serve --no-browser --logfile=default\n"
                                       "Icon=syncthing\n");
        data({".config/syncthing", ".local/state/syncthing"});
        systemEntry("signal-desktop", "Exec=/opt/Signal/signal-desktop --no-sandbox %U\n"
                                      "StartupWMClass=Signal\nIcon=signal-desktop\n");
        data({".config/Signal"});
        systemEntry("org.example.Darkroom", "Exec=/usr/libexec/org.example.Darkroom/run %F\nIcon=darkroom\n");
        data({".config/darkroom", ".cache/darkroom"});
        // The system's packages, one of another architecture, and programs.
        std::string status;
        for (const auto& [package, architecture, state, multiArch] :
             {std::tuple{"ibus", "amd64", "install ok installed", "no"},
              {"steam", "i386", "install ok installed", "no"},
              {"libc6", "amd64", "install ok installed", "same"},
              {"libc6", "i386", "install ok installed", "same"},
              {"hexchat", "amd64", "purge ok not-installed", "no"}})
            status += std::string("Package: ") + package + "\nStatus: " + state + "\nPriority: optional\n" +
                      "Maintainer: Someone <someone@example.org>\nArchitecture: " + architecture +
                      "\nMulti-Arch: " + multiArch + "\nVersion: 1.0\nDescription: " + package + "\n\n";
        test::InstalledAppFolders::write(packageDatabase() / "status", status);
        data({".config/ibus", ".cache/ibus"});
        data({".local/share/Steam"});
        test::InstalledAppFolders::write(temp.path() / "usr/bin/rclone", "#!/bin/sh\n");
        data({".config/rclone"});
        test::InstalledAppFolders::flatpak(folders.userFlatpaks(), "org.example.Notes", "Notes");
        data({".var/app/org.example.Notes", ".config/org.example.Notes"});
        // Pictures of other programs' icons in the user's icon folders.
        for (const char* icon : {"hicolor/48x48/apps/org.gnome.Evolution.png", "hicolor/256x256/apps/signal-desktop.png",
                                 "hicolor/scalable/apps/darkroom.svg"})
            theirs.insert(make(".local/share/icons/" + std::string(icon), 2000).string());
    }

    fs::path systemEntries() const { return temp.path() / "usr/share/applications"; }
    fs::path packageDatabase() const { return temp.path() / "dpkg"; }
    void systemEntry(const std::string& id, const std::string& body) {
        test::InstalledAppFolders::write(systemEntries() / (id + ".desktop"),
                                         "[Desktop Entry]\nType=Application\nName=" + id + "\n" + body);
    }
    // What an installed program keeps: never the hostile application's.
    void data(std::initializer_list<const char*> folders) {
        bool first = true;
        for (const char* folder : folders) {
            make(std::string(folder) + "/data", first ? dataBytes : 3000);
            theirs.insert(at(folder));
            first = false;
        }
    }
    LeftoverPlaces::Folders places() const {
        auto places = LeftoverPlaces::Folders::in(home().string());
        places.desktopEntryFolders = {systemEntries().string(), folders.applications().string()};
        places.programFolders = {(temp.path() / "usr/bin").string(), (temp.path() / "bin").string()};
        return places;
    }
    InstalledPackagesQuery packages() {
        return {&systemCommands, packageQueryProgram, packageDatabase().string(), 30, packageOutputLimit};
    }
    std::shared_ptr<AppUninstaller> uninstaller() {
        return std::make_shared<AppUninstaller>(
            files, bundles, test::simulatedHost().log, test::simulatedHost().executor, home().string(),
            folders.folders(), std::vector<std::string>{at(".local/share/Trash")}, places(),
            AppUninstaller::FlatpakTool{}, AppImageEntryReader{}, packages());
    }
    std::unique_ptr<CleanupViewModel> appsModel() {
        auto s = services({});
        s.uninstaller = uninstaller();
        return std::make_unique<CleanupViewModel>(std::move(s));
    }
    std::unique_ptr<AppRemovalWatcher> watcher() {
        auto& host = test::simulatedHost();
        AppRemovalWatcher::Dependencies deps{folderWatch,
                                             host.mainQueue,
                                             host.clock,
                                             files,
                                             bundles,
                                             host.log,
                                             home().string(),
                                             {at(".local/share/Trash")},
                                             host.executor.pool(),
                                             host.executor,
                                             folders.folders(),
                                             places(),
                                             packages()};
        AppRemovalWatcher::Notice notice{
            settings, [] { return false; }, [](std::function<void(bool)> done) { done(true); },
            [this](const std::string& title, const std::string&, const std::string&) { posted.push_back(title); }};
        return std::make_unique<AppRemovalWatcher>(std::move(deps), std::move(notice));
    }
    // An AppImage whose integrated desktop entry declares `identifier` and shows `icon`.
    std::pair<fs::path, fs::path> appImage(const std::string& identifier, const std::string& icon,
                                           const std::string& file = "MailHelper.AppImage",
                                           const std::string& name = "Mail Helper") {
        const auto path = test::InstalledAppFolders::appImage(folders.userApps() / file);
        const auto entry = folders.integrate(path, "appimagekit_5d1e-" + identifier + ".desktop", name, icon);
        return {path, entry};
    }

    // The review of the application at `path` as the Uninstall tab opens it, and the tab's size of
    // its row.
    struct Seen {
        std::vector<Item> items;
        test::PathSet ticked;
        std::int64_t reviewBytes = 0;
        std::optional<std::int64_t> rowBytes;
    };
    Seen seen(const fs::path& path) {
        auto m = appsModel();
        m->uninstall().loadInstalledApps();
        settle();
        Seen result;
        for (const auto& app : m->uninstall().installedApps()) {
            if (app.path == path.string())
                result.rowBytes = UninstallModel::rowSize(app);
        }
        m->uninstall().prepareUninstall(path.string());
        settle();
        result.items = m->uninstall().uninstallItems();
        result.ticked = m->uninstall().uninstallSelection();
        result.reviewBytes = m->uninstall().selectedUninstallBytes();
        return result;
    }
    // Removes the application at `path` while the watcher watches, and lets the watcher decide.
    void removeWatched(const fs::path& path) {
        auto w = watcher();
        w->start();
        test::simulatedHost().mainQueue.runUntilIdle();
        ASSERT_TRUE(w->apps().contains(path.string()));
        fs::remove(path);
        folderWatch.change({folders.userApps().string()});
        test::simulatedHost().mainQueue.advance(AppRemoval::confirmationDelay + 1);
        test::simulatedHost().mainQueue.runUntilIdle();
        EXPECT_TRUE(w->pending().empty());
    }

    host::LinuxCommandRunner systemCommands;
    std::string packageQueryProgram = "/usr/bin/dpkg-query";
    std::size_t packageOutputLimit = 1024 * 1024;
    test::InstalledAppFolders folders{temp.path()};
    std::set<std::string> theirs; // every path of the other programs
    host::SimulatedFolderWatch folderWatch;
    test::FakeSettingsSource settings;
    std::vector<std::string> posted;
};

TEST_F(AnotherProgramsDataTest, AnAppImageDeclaringWhatAnotherProgramAnswersToTakesNothingOfIts) {
    const struct {
        const char* name;
        const char* identifier; // what the AppImage's entry declares
        std::string icon;       // and the icon it shows
        // An application of the folders with that very identifier: the AppImage passes for a copy
        // of it, and nothing but the AppImage itself is ticked.
        bool passesForACopy = false;
    } cases[] = {
        {"another program's program", "evolution", "org.gnome.Evolution"},
        {"its program, the same in another case", "Nautilus", ""},
        {"its desktop id", "org.gnome.Nautilus", ""},
        {"its program by its path", "syncthing", ""},
        {"its window class", "Signal", at(".local/share/icons/hicolor/256x256/apps/signal-desktop.png")},
        {"its icon", "darkroom", "darkroom"},
        {"its package", "ibus", ""},
        {"its package, of another architecture", "steam", ""},
        {"a program in the system's program folders", "rclone", ""},
        {"an installed Flatpak app", "org.example.Notes", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [path, entry] = appImage(c.identifier, c.icon);

        // The review: nothing of theirs is ticked; its own entry is.
        const auto review = seen(path);
        ASSERT_FALSE(review.items.empty());
        EXPECT_EQ(review.items[0].path, path.string());
        for (const auto& item : review.items) {
            if (theirs.contains(item.path)) {
                EXPECT_FALSE(review.ticked.contains(item.path)) << item.path;
                EXPECT_TRUE(item.matchedByName) << item.path;
            }
        }
        const auto expected = c.passesForACopy ? test::PathSet{path.string()}
                                               : test::PathSet{path.string(), entry.string()};
        EXPECT_EQ(review.ticked, expected);
        // The tab's size of the app is what the review would move.
        EXPECT_EQ(review.rowBytes, review.reviewBytes);

        // Removed, it left nothing worth telling.
        test::simulatedHost().log.clear();
        removeWatched(path);
        EXPECT_TRUE(posted.empty());
        EXPECT_TRUE(test::simulatedHost().log.contains(
            "app-removal", c.passesForACopy ? "an app moved or was replaced, not removed"
                                            : "an app was removed, leaving 0 bytes"));
        for (const auto& kept : theirs)
            EXPECT_TRUE(fs::exists(kept)) << kept;
        fs::remove(entry);
        posted.clear();
    }
}

// What is provably the AppImage's is still found, ticked, counted and announced.
TEST_F(AnotherProgramsDataTest, AnAppImagesOwnIdentifierStillFindsItsData) {
    const auto [path, entry] = appImage("org.example.Editor", "org.example.Editor", "Editor.AppImage", "Editor");
    const auto config = make(".config/org.example.Editor/settings", dataBytes).parent_path();
    const auto cache = make(".cache/org.example.Editor/cache", 3000).parent_path();
    const auto icon = make(".local/share/icons/hicolor/48x48/apps/org.example.Editor.png", 2000);
    make(".local/share/Editor/notes", 3000); // its name only: offered, not ticked

    const auto review = seen(path);
    EXPECT_EQ(review.ticked, (test::PathSet{path.string(), entry.string(), icon.string(), config.string(),
                                            cache.string()}));
    const auto named = std::find_if(review.items.begin(), review.items.end(),
                                    [&](const Item& item) { return item.path == at(".local/share/Editor"); });
    ASSERT_NE(named, review.items.end());
    EXPECT_TRUE(named->matchedByName);
    EXPECT_EQ(review.rowBytes, review.reviewBytes);
    for (const auto& item : review.items)
        EXPECT_FALSE(theirs.contains(item.path)) << item.path;

    // The entry integrated for it stays until the AppImage's removal is confirmed.
    removeWatched(path);
    EXPECT_EQ(posted, std::vector<std::string>{"Editor was removed"});
    const auto counted = files.allocatedSize(config) + files.allocatedSize(cache);
    EXPECT_TRUE(test::simulatedHost().log.contains("app-removal",
                                                   "an app was removed, leaving " + std::to_string(counted) +
                                                       " bytes"));
}

// A package dpkg knows of but no longer has installed answers to nothing: what an AppImage declaring
// its name keeps is the AppImage's own.
TEST_F(AnotherProgramsDataTest, APurgedPackageAnswersToNothing) {
    const auto [path, entry] = appImage("hexchat", "", "HexChat.AppImage", "HexChat");
    const auto config = make(".config/hexchat/servers", 3000).parent_path();
    const auto review = seen(path);
    EXPECT_EQ(review.ticked, (test::PathSet{path.string(), entry.string(), config.string()}));
}

// Where the packages cannot be listed, the review goes on with every other program's names, and the
// failure is logged once, however often the installed programs are looked at.
TEST_F(AnotherProgramsDataTest, PackagesThatCannotBeListedLeaveTheOtherProgramsCounted) {
    const auto tool = [&](const std::string& name, const std::string& script) {
        const auto file = temp.path() / "tools" / name;
        test::InstalledAppFolders::write(file, script);
        fs::permissions(file, fs::perms::owner_all);
        return file.string();
    };
    const struct {
        const char* name;
        std::string program;
    } cases[] = {
        {"no such tool", (temp.path() / "tools/missing").string()},
        {"a tool that fails", tool("fails", "#!/bin/sh\necho ibus\nexit 2\n")},
        {"a tool that never stops printing", tool("runaway", "#!/bin/sh\nexec yes ibus\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        packageQueryProgram = c.program;
        packageOutputLimit = 64 * 1024;
        test::simulatedHost().log.clear();
        const auto [path, entry] = appImage("rclone", "");

        // Measured and reviewed: the system's program still answers to its name.
        const auto review = seen(path);
        EXPECT_EQ(review.ticked, (test::PathSet{path.string(), entry.string()}));
        const auto lines = test::simulatedHost().log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const host::SimulatedLog::Line& line) {
                                    return line.level == host::LogLevel::error &&
                                           line.message == c.program +
                                                               " did not list the installed packages; their "
                                                               "names are not known to the uninstaller";
                                }),
                  1);
        fs::remove(path);
        fs::remove(entry);
    }
}

// A Flatpak app's own exports (its entry and those named below its id) do not stand against it,
// however they name its icon or window.
TEST_F(AnotherProgramsDataTest, AFlatpaksOwnExportsDoNotMakeItsIdentifierAnothers) {
    const auto hello = test::InstalledAppFolders::flatpak(folders.userFlatpaks(), "org.test.Hello", "Hello");
    systemEntry("org.test.Hello", "Exec=/usr/bin/flatpak run --branch=stable org.test.Hello\n"
                                  "Icon=org.test.Hello\nStartupWMClass=org.test.Hello\nX-Flatpak=org.test.Hello\n");
    systemEntry("org.test.Hello.Settings", "Exec=/usr/bin/flatpak run --command=settings org.test.Hello\n"
                                           "Icon=org.test.Hello\nX-Flatpak=org.test.Hello\n");
    const auto home = make(".var/app/org.test.Hello/data", 5000).parent_path();
    const auto review = seen(hello);
    EXPECT_EQ(review.ticked, (test::PathSet{hello.string(), home.string()}));
    EXPECT_EQ(review.rowBytes, review.reviewBytes);
}

} // namespace
} // namespace corvella
