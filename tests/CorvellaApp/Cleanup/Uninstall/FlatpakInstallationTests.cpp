#include "CorvellaApp/Cleanup/Uninstall/AppRemovalWatcher.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "Host/Linux/Files/LinuxAppBundles.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Linux/Processes/LinuxCommandRunner.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;

// The real flatpak, with a user installation in the test's own home: a tiny runtime and app are
// built and exported into a local repository, installed from it through a file address without
// network or signatures, then listed and uninstalled as the Uninstall tab does. The system's
// installation and buses are never touched.
class FlatpakInstallationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(flatpak))
            GTEST_SKIP() << "flatpak is not installed (Debian package flatpak)";
        fs::create_directories(at.dataHome());
        fs::create_directories(system);
        const auto write = test::InstalledAppFolders::write;
        // The runtime: one program of its own, enough for flatpak to accept it.
        fs::create_directories(temp.path() / "runtime/files");
        fs::create_directories(temp.path() / "runtime/usr/bin");
        fs::copy_file("/bin/true", temp.path() / "runtime/usr/bin/true");
        write(temp.path() / "runtime/metadata",
              "[Runtime]\nname=org.test.Platform\nruntime=org.test.Platform/x86_64/1\n"
              "sdk=org.test.Platform/x86_64/1\n");
        // The application, with the desktop entry it exports.
        write(temp.path() / "app/metadata", "[Application]\nname=org.test.Hello\n"
                                            "runtime=org.test.Platform/x86_64/1\nsdk=org.test.Platform/x86_64/1\n");
        write(temp.path() / "app/files/bin/hello", "#!/bin/sh\nexit 0\n");
        write(temp.path() / "app/files/share/applications/org.test.Hello.desktop",
              "[Desktop Entry]\nType=Application\nName=Hello Test\nExec=hello\n");
        const auto repo = (temp.path() / "repo").string();
        for (const auto& step : std::vector<std::string>{
                 "build-export --runtime " + repo + " " + (temp.path() / "runtime").string() + " 1",
                 "build-finish --command=hello " + (temp.path() / "app").string(),
                 "build-export " + repo + " " + (temp.path() / "app").string() + " stable",
                 "--user remote-add --no-gpg-verify test file://" + repo,
                 "--user install --noninteractive test org.test.Hello",
             }) {
            const auto [status, output] = run(step);
            if (status != 0)
                GTEST_SKIP() << "flatpak " << step << " failed here: " << output;
        }
    }

    // Runs flatpak with its output and errors, as the user's shell would.
    std::pair<int, std::string> run(const std::string& arguments) {
        std::string output;
        FILE* pipe = ::popen((flatpak + " " + arguments + " 2>&1").c_str(), "r");
        if (!pipe)
            return {-1, "could not start"};
        std::array<char, 4096> buffer{};
        while (const auto count = std::fread(buffer.data(), 1, buffer.size(), pipe))
            output.append(buffer.data(), count);
        const int status = ::pclose(pipe);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
    }

    AppRemoval::AppFolders folders() const {
        return AppRemovalWatcher::folders(at.home().string(), at.dataHome().string(),
                                          (at.dataHome() / "flatpak").string(), system.string());
    }

    const std::string flatpak = "/usr/bin/flatpak";
    test::TemporaryDirectory temp;
    test::InstalledAppFolders at{temp.path()};
    fs::path system = temp.path() / "system-flatpak";
    test::ScopedEnvironment home{"HOME", at.home().string()};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", at.dataHome().string()};
    test::ScopedEnvironment configHome{"XDG_CONFIG_HOME", (at.home() / ".config").string()};
    test::ScopedEnvironment cacheHome{"XDG_CACHE_HOME", (at.home() / ".cache").string()};
    test::ScopedEnvironment stateHome{"XDG_STATE_HOME", (at.home() / ".local/state").string()};
    test::ScopedEnvironment userDir{"FLATPAK_USER_DIR", (at.dataHome() / "flatpak").string()};
    test::ScopedEnvironment systemDir{"FLATPAK_SYSTEM_DIR", system.string()};
    // No bus of this machine is asked for anything.
    test::ScopedEnvironment sessionBus{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (temp.path() / "no-bus").string()};
    test::ScopedEnvironment systemBus{"DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (temp.path() / "no-bus").string()};
    host::LinuxFileTree files;
    host::SimulatedLog log;
    host::LinuxAppBundles bundles{log, {}};
    host::LinuxCommandRunner commands;
};

TEST_F(FlatpakInstallationTest, AnInstalledAppIsListedUninstalledAndLeavesItsDataBehind) {
    AppUninstaller uninstaller(files, bundles, log, test::simulatedHost().executor, at.home().string(),
                               folders(), {(at.dataHome() / "Trash").string()}, std::nullopt, AppUninstaller::FlatpakTool{&commands, flatpak, 120});
    const auto path = (at.userFlatpaks() / "org.test.Hello").string();
    const auto apps = uninstaller.installedApps();
    // The runtime is no application.
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].path, path);
    EXPECT_EQ(apps[0].bundleID, "org.test.Hello");
    EXPECT_EQ(apps[0].name, "Hello Test");
    EXPECT_EQ(apps[0].kind, AppRemoval::AppKind::flatpak);

    // What the app keeps in its private home, as it would have made it when it ran.
    const auto data = at.home() / ".var/app/org.test.Hello";
    test::InstalledAppFolders::write(data / "config/hello.conf", "greeting=hi\n");

    const auto items = uninstaller.items(path, "org.test.Hello", "Hello Test", uninstaller.library());
    ASSERT_FALSE(items.empty());
    ASSERT_TRUE(items[0].isAppBundle);
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [&](const auto& item) { return item.path == data.string(); }))
        << "the app's private home is not among what it keeps";
    const auto result = uninstaller.moveToTrash({items[0]});
    EXPECT_TRUE(result.failedPaths.empty());
    EXPECT_EQ(result.uninstalledBytes, items[0].bytes);
    EXPECT_EQ(result.movedBytes, 0) << "an uninstalled Flatpak app is not in the Trash";
    EXPECT_FALSE(fs::exists(path));
    const auto [status, listing] = run("--user list --app --columns=application");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listing.find("org.test.Hello"), std::string::npos) << listing;
    EXPECT_TRUE(uninstaller.installedApps().empty());

    // Its data stays, and nothing installed claims it any more.
    EXPECT_TRUE(fs::exists(data / "config/hello.conf"));
    EXPECT_TRUE(uninstaller.copiesOf("org.test.Hello").empty());
    // So "Files left by removed applications" finds it.
    const auto orphans = uninstaller.orphans(uninstaller.library());
    const auto left = std::find_if(orphans.begin(), orphans.end(),
                                   [](const auto& group) { return group.bundleID == "org.test.Hello"; });
    ASSERT_NE(left, orphans.end());
    ASSERT_EQ(left->items.size(), 1u);
    EXPECT_EQ(left->items[0].path, data.string());

    // Gone already: flatpak refuses, and that is a failure, not a success.
    const auto again = uninstaller.moveToTrash({items[0]});
    EXPECT_EQ(again.movedBytes, 0);
    EXPECT_EQ(again.uninstalledBytes, 0);
    EXPECT_EQ(again.failedPaths, std::vector<std::string>{"~/.local/share/flatpak/app/org.test.Hello"});
}

} // namespace
} // namespace corvella
