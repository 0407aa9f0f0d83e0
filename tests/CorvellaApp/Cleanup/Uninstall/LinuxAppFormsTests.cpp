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

namespace corvella {
namespace {

namespace fs = std::filesystem;
using AppKind = AppRemoval::AppKind;
using Item = AppUninstaller::Item;

// Flatpak apps and AppImages beside the bundles: indexed, uninstalled, counted as installed.
class LinuxAppFormsTest : public ::testing::Test {
protected:
    AppUninstaller uninstaller() {
        return AppUninstaller(files, bundles, log, test::simulatedHost().executor, at.home().string(), at.folders(),
                              {trash().string()},
                              std::nullopt, AppUninstaller::FlatpakTool{&commands, "/usr/bin/flatpak", 600});
    }
    fs::path trash() const { return at.dataHome() / "Trash"; }
    fs::path leftover(const std::string& folder, const std::string& entry, std::size_t bytes = 100) {
        const auto path = at.home() / "Library" / folder / entry;
        test::InstalledAppFolders::write(path, std::string(bytes, 'x'));
        return path;
    }

    test::TemporaryDirectory temp;
    test::InstalledAppFolders at{temp.path()};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", at.dataHome().string()};
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    host::SimulatedLog log;
    test::ScriptedCommands commands;
};

TEST_F(LinuxAppFormsTest, TheIndexListsFlatpaksOfBothInstallationsAndAppImagesAndNothingElse) {
    const auto hello = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto viewer = at.flatpak(at.systemFlatpaks(), "org.example.Viewer"); // exports no entry
    at.flatpak(at.userFlatpaks(), "org.test.Platform", "Platform", "Runtime");  // no application
    at.flatpak(at.userFlatpaks(), "com.morvantelsie.corvella", "Corvella");     // this program itself
    fs::create_directories(at.userFlatpaks() / "org.test.Undeployed/x86_64/stable");
    fs::create_directories(at.userFlatpaks() / ".removed/org.test.Old");
    fs::create_directory_symlink(hello, at.userFlatpaks() / "org.test.Linked");

    const auto editor = at.appImage(at.localBin() / "editor");
    at.integrate(editor, "appimagekit_0f3c9d2e-org.example.Editor.desktop", "Editor");
    const auto tool = at.appImage(at.userApps() / "Tool-1.0-x86_64.AppImage");
    test::InstalledAppFolders::write(at.userApps() / "Named.appimage", "not even a program");
    test::InstalledAppFolders::write(at.localBin() / "run.sh", "#!/bin/sh\n");
    at.appImage(at.localBin() / ".hidden.AppImage");
    fs::create_symlink(tool, at.localBin() / "tool.AppImage");

    const auto index = AppRemovalWatcher::index(at.folders(), files, bundles, log);
    EXPECT_EQ(index, (AppRemoval::Index{
                         {hello.string(), {"org.test.Hello", "Hello Test", AppKind::flatpak}},
                         {viewer.string(), {"org.example.Viewer", "org.example.Viewer", AppKind::flatpak}},
                         {editor.string(), {"org.example.Editor", "Editor", AppKind::appImage}},
                         {tool.string(), {"Tool-1.0-x86_64", "Tool-1.0-x86_64", AppKind::appImage}},
                         {(at.userApps() / "Named.appimage").string(), {"Named", "Named", AppKind::appImage}},
                     }));

    auto apps = uninstaller().installedApps();
    std::sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    ASSERT_EQ(apps.size(), 5u);
    for (const auto& app : apps) {
        EXPECT_EQ(app.version, std::nullopt);
        EXPECT_EQ(app.lastUsed, std::nullopt);
    }
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const auto& app) { return app.path == hello; });
    ASSERT_NE(found, apps.end());
    EXPECT_EQ(found->kind, AppKind::flatpak);
}

TEST_F(LinuxAppFormsTest, AFlatpakIsUninstalledFromItsInstallationAndItsLeftoversFollowOnlyOnceItIsGone) {
    const struct {
        const char* name;
        bool system;
        std::optional<std::string> answer; // none: flatpak failed, or the administrator refused
        bool removes;                      // the app's folder is gone afterwards
        bool uninstalled;
    } cases[] = {
        {"user, done", false, "", true, true},
        {"system, allowed", true, "", true, true},
        {"system, refused", true, std::nullopt, false, false},
        {"said done but still there", false, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto installation = c.system ? at.systemFlatpaks() : at.userFlatpaks();
        const auto app = at.flatpak(installation, "org.test.Hello", "Hello Test");
        const auto cache = leftover("Caches", "org.test.Hello", 500);
        commands.ran.clear();
        commands.answers["/usr/bin/flatpak uninstall"] = c.answer;
        commands.duringRun = [&] {
            if (c.removes)
                fs::remove_all(app);
        };

        const auto result = uninstaller().moveToTrash({Item{app.string(), 3000, true, false},
                                                       Item{cache.string(), 500, false, false}});
        ASSERT_EQ(commands.ran.size(), 1u);
        EXPECT_EQ(commands.ran[0].executable, "/usr/bin/flatpak");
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
            EXPECT_EQ(result.movedBytes, 0);
            EXPECT_EQ(result.uninstalledBytes, 0);
            const auto shown = c.system ? app.string() : "~" + app.string().substr(at.home().string().size());
            EXPECT_EQ(result.failedPaths, std::vector<std::string>{shown});
            EXPECT_EQ(result.keptPaths, std::vector<std::string>{"~/Library/Caches/org.test.Hello"});
            EXPECT_TRUE(fs::exists(cache));
        }
        fs::remove_all(app);
        fs::remove_all(at.home() / "Library");
    }
}

TEST_F(LinuxAppFormsTest, AnAppImageGoesToTheTrashWithTheEntriesAndIconsIntegratedForIt) {
    const auto editor = at.appImage(at.userApps() / "Editor.AppImage");
    const auto other = at.appImage(at.userApps() / "Other.AppImage");
    const auto entry = at.integrate(editor, "appimagekit_0f3c-Editor.desktop", "Editor", "appimagekit_0f3c_editor");
    const auto second = at.integrate(editor, "appimagekit_0f3c-Editor-new.desktop", "Editor (new)", "shared");
    const auto otherEntry = at.integrate(other, "appimagekit_99aa-Other.desktop", "Other", "shared");
    const auto icon = at.icons() / "hicolor/256x256/apps/appimagekit_0f3c_editor.png";
    const auto scalable = at.icons() / "hicolor/scalable/apps/appimagekit_0f3c_editor.svg";
    const auto sharedIcon = at.icons() / "hicolor/256x256/apps/shared.png";
    for (const auto& file : {icon, scalable, sharedIcon})
        test::InstalledAppFolders::write(file, "icon");

    const auto result = uninstaller().moveToTrash({Item{editor.string(), 4016, true, false}});
    EXPECT_EQ(result.movedBytes, 4016);
    EXPECT_TRUE(result.failedPaths.empty());
    for (const auto& gone : {editor, entry, second, icon, scalable})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    // What the other AppImage still shows stays.
    for (const auto& kept : {other, otherEntry, sharedIcon})
        EXPECT_TRUE(fs::exists(kept)) << kept;
    EXPECT_TRUE(fs::exists(trash() / "files/Editor.AppImage"));
    EXPECT_TRUE(fs::exists(trash() / "files/appimagekit_0f3c-Editor.desktop"));
    EXPECT_TRUE(commands.ran.empty());
}

TEST_F(LinuxAppFormsTest, InstalledFlatpaksAndAppImagesCountAsCopies) {
    const auto user = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto system = at.flatpak(at.systemFlatpaks(), "org.test.Hello", "Hello Test");
    const auto editor = at.appImage(at.userApps() / "Editor.AppImage");
    at.integrate(editor, "appimagekit_0f3c-org.example.Editor.desktop", "Editor");
    auto u = uninstaller();
    EXPECT_EQ(u.otherLiveCopies("org.test.hello", user.string()), std::vector<std::string>{system.string()});
    EXPECT_EQ(u.copiesOf("org.example.Editor"), std::vector<std::string>{editor.string()});

    // What an installed app keeps is no orphan; what a gone one kept is.
    leftover("Caches", "org.test.Hello");
    leftover("Caches", "org.example.Editor");
    leftover("Caches", "org.gone.App");
    const auto orphans = u.orphans((at.home() / "Library").string());
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].bundleID, "org.gone.App");
}

TEST_F(LinuxAppFormsTest, APackagedAppIsRecognisedOnlyWhereTheIndexWouldList) {
    const auto hello = at.flatpak(at.userFlatpaks(), "org.test.Hello", "Hello Test");
    const auto editor = at.appImage(at.localBin() / "editor");
    test::InstalledAppFolders::write(at.localBin() / "script", "#!/bin/sh\n");
    const auto elsewhere = at.appImage(temp.path() / "Downloads/Editor.AppImage");
    auto u = uninstaller();
    EXPECT_EQ(u.packagedApp(hello.string()), (AppRemoval::App{"org.test.Hello", "Hello Test", AppKind::flatpak}));
    EXPECT_EQ(u.packagedApp(editor.string()), (AppRemoval::App{"editor", "editor", AppKind::appImage}));
    EXPECT_EQ(u.packagedApp((at.localBin() / "script").string()), std::nullopt);
    EXPECT_EQ(u.packagedApp(elsewhere.string()), std::nullopt);
    EXPECT_EQ(u.packagedApp((at.userFlatpaks() / "org.test.Missing").string()), std::nullopt);
    EXPECT_EQ(u.kindAt((at.userApps() / "Editor.app").string()), AppKind::bundle);
}

// Processes of the Linux forms, read from a /proc laid out by the test.
TEST(LinuxAppBundlesRunningTest, SandboxesAndAppImagesAreKnownFromTheProcessTable) {
    test::TemporaryDirectory temp;
    const auto proc = temp.path() / "proc";
    const auto appImage = test::InstalledAppFolders::appImage(temp.path() / "Editor.AppImage");
    const auto write = test::InstalledAppFolders::write;
    // In a Flatpak app's scope.
    write(proc / "100/cgroup", "0::/user.slice/app.slice/app-flatpak-org.test.Hello-100.scope\n");
    // In a sandbox that no scope holds.
    write(proc / "101/cgroup", "0::/\n");
    write(proc / "101/root/.flatpak-info", "[Application]\nname=org.test.Viewer\nruntime=runtime/x/1\n");
    // The AppImage's runtime itself, and what it started.
    write(proc / "102/cgroup", "0::/\n");
    fs::create_symlink(appImage, proc / "102/exe");
    write(proc / "103/cgroup", "0::/\n");
    fs::create_symlink("/usr/bin/true", proc / "103/exe");
    write(proc / "103/environ", std::string("HOME=/home/u\0APPIMAGE=", 22) + appImage.string() + std::string(1, '\0'));
    // A bundle's program, and an ordinary one.
    write(proc / "104/cgroup", "0::/\n");
    fs::create_symlink("/Applications/Editor.app/Contents/MacOS/editor", proc / "104/exe");
    write(proc / "105/cgroup", "0::/\n");
    fs::create_symlink("/usr/bin/true", proc / "105/exe");
    write(proc / "105/environ", std::string("APPIMAGE=relative\0", 18));

    host::SimulatedLog log;
    host::LinuxAppBundles bundles(log, {}, proc.string());
    auto running = bundles.runningBundles();
    std::sort(running.begin(), running.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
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

TEST(UninstallRulesLinuxFormsTest, RowsAndReviewsSayWhatFormAnAppTakes) {
    using Kind = AppRemoval::AppKind;
    AppUninstaller::InstalledApp app{"/p", "org.test.Hello", "Hello", std::nullopt, std::nullopt,
                                     std::nullopt, std::nullopt, Kind::flatpak};
    EXPECT_EQ(UninstallRules::detailLine(app), "Flatpak · Last opened: not recorded");
    app.kind = Kind::appImage;
    EXPECT_EQ(UninstallRules::detailLine(app), "AppImage · Last opened: not recorded");
    app.kind = Kind::bundle;
    EXPECT_EQ(UninstallRules::detailLine(app), "Last opened: not recorded");

    UninstallModel::UninstallApp review{"/p", "org.test.Hello", "Hello", std::nullopt, false, Kind::flatpak};
    EXPECT_EQ(UninstallRules::subtitle(review), "Flatpak · org.test.Hello");
    review.isRemoved = true;
    EXPECT_EQ(UninstallRules::subtitle(review), "Removed · org.test.Hello");

    EXPECT_EQ(UninstallRules::themeIconName(Kind::flatpak, "org.test.Hello"), "org.test.Hello");
    EXPECT_EQ(UninstallRules::themeIconName(Kind::appImage, "Editor"), "application-x-executable");
    EXPECT_EQ(UninstallRules::themeIconName(Kind::bundle, "com.example.editor"), "");
}

} // namespace
} // namespace corvella
