/*
 * Builds real AppImages in a temporary home and checks which identifier is read out of them and
 * what the uninstaller then offers, measures and calls an orphan. An image folder is squashed,
 * appended to a marked program and written where an installed app would lie; the reader lists and
 * prints its entries through 7-Zip, and the uninstaller sorts leftover folders into those matched
 * by identifier and those matched only by name. One recording command runner is shared by the
 * readers the fixture makes, so tests can count and inspect the runs. Cases that reuse it clear
 * the record before counting again.
 */
#include "CorvellaApp/Cleanup/Uninstall/AppImageEntryReader.h"
#include "CorvellaApp/Cleanup/Uninstall/AppUninstaller.h"

#include "Host/Linux/Files/LinuxFileTree.h"
#include "Host/Linux/Processes/LinuxChildProcesses.h"
#include "Host/Linux/Processes/LinuxCommandRunner.h"
#include "Host/Simulated/SimulatedAppBundles.h"
#include "Host/Simulated/SimulatedLog.h"
#include "tests/CorvellaApp/Cleanup/InstalledAppFolders.h"
#include "tests/support/SevenZipProgram.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using Item = AppUninstaller::Item;

// An absolute path, because it serves twice: SetUp looks for the file at exactly this place, and
// appImage() puts it at the head of a shell command.
constexpr const char* squashfsTool = "/usr/bin/mksquashfs";

// Runs what it is given through a real runner, and keeps each command.
class RecordingCommands final : public host::CommandRunner {
public:
    // The command is kept before it runs, so one that fails or times out is recorded as well, and
    // the order in the record is the order of the calls.
    std::optional<std::string> run(const Command& command) override {
        ran.push_back(command);
        return real.run(command);
    }
    // Lookups go straight to the real runner without being recorded, so the counts that tests
    // compare are made of runs alone.
    bool exists(const std::string& path) const override { return real.exists(path); }
    bool isExecutable(const std::string& path) const override { return real.isExecutable(path); }

    host::LinuxCommandRunner real;
    std::vector<Command> ran;
};

// AppImages of type 2 as they are made: a program (a copy of `true` carrying the AppImage mark)
// with a SquashFS image of a folder behind it, read by the real 7-Zip.
class AppImageEntryTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running. That matters beyond the missing tool: reader()
    // dereferences the optional that sevenZipProgram() returns, so its presence must be settled
    // before any test calls it.
    void SetUp() override {
        if (!fs::exists(squashfsTool))
            GTEST_SKIP() << "mksquashfs (squashfs-tools) is missing";
        if (!test::sevenZipProgram())
            GTEST_SKIP() << "7-Zip is missing";
    }

    // Each call gives a new reader that remembers nothing from earlier ones, though all of them
    // record into the same commands. A test that counts runs can therefore take its baseline from
    // one reader and compare it with another.
    AppImageEntryReader reader(double timeoutSeconds = 10) {
        return AppImageEntryReader(processes, commands, log, test::sevenZipProgram()->string(),
                                   timeoutSeconds);
    }
    // The places start from the temporary home and are then narrowed: desktop entries come from
    // the test's own applications folder, and the system unit and autostart folders are emptied,
    // so that what is installed on the machine running the test cannot change the results. The
    // uninstaller gets its own new reader, so whatever it remembers of the images lasts as long as
    // that uninstaller.
    AppUninstaller uninstaller() {
        auto places = LeftoverPlaces::Folders::in(at.home().string());
        places.desktopEntryFolders = {at.applications().string()};
        places.systemUnitFolders = {};
        places.systemAutostartFolders = {};
        return AppUninstaller(files, bundles, log, test::simulatedHost().executor, at.home().string(),
                              at.folders(), {(at.dataHome() / "Trash").string()}, places,
                              AppUninstaller::FlatpakTool{}, reader());
    }

    // The AppImage at `path` whose image holds what `fill` puts in the folder given to it.
    fs::path appImage(const fs::path& path, const std::function<void(const fs::path&)>& fill) {
        // The same folder is used for every image of a test, so it is emptied first; otherwise the
        // entries of the previous case would be squashed into the next one.
        const auto image = temp.path() / "image";
        fs::remove_all(image);
        fs::create_directories(image);
        test::InstalledAppFolders::write(image / "AppRun", "#!/bin/sh\n");
        fill(image);
        const auto squashed = temp.path() / "image.squashfs";
        // Without -noappend, mksquashfs would add to the image.squashfs left by an earlier call
        // instead of replacing it. The paths stand in single quotes for the shell, so the
        // temporary path must not hold a single quote itself.
        const auto command = std::string(squashfsTool) + " '" + image.string() + "' '" + squashed.string() +
                             "' -quiet -noappend -all-root -no-progress >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        // The whole program is loaded, since the next steps change bytes at fixed places and
        // append to its end. If it could not be read, bytes would stay empty and the replace at
        // offset 8 would throw std::out_of_range.
        std::ifstream program("/bin/true", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(program)), {});
        // Three bytes replace three bytes at offsets 8 to 10, inside the identification part of
        // the ELF header, so nothing after them moves and the file's length stays the same.
        bytes.replace(8, 3, std::string("AI\x02", 3));
        std::ifstream squashfs(squashed, std::ios::binary);
        // The image starts exactly where the program ends: behind a program of 30,000 bytes, the
        // SquashFS data begins at offset 30,000. Nothing may be put between the two or added to
        // the program afterwards.
        bytes.append((std::istreambuf_iterator<char>(squashfs)), {});
        test::InstalledAppFolders::write(path, bytes);
        fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
        return path;
    }
    // The text names no identifier at all. In these tests the identifier comes from the entry's
    // file name without its ending, so org.example.Foo.desktop gives org.example.Foo whatever Name
    // says.
    static void entry(const fs::path& path, const std::string& text = "[Desktop Entry]\nType=Application\n"
                                                                      "Name=Foo Editor\nExec=AppRun\n") {
        test::InstalledAppFolders::write(path, text);
    }
    // The folder gets a file of 3000 bytes, so it exists with a size above zero and a measured
    // total can tell whether it was counted.
    fs::path folder(const std::string& relative) {
        const auto path = at.home() / relative;
        test::InstalledAppFolders::write(path / "settings", std::string(3000, 's'));
        return path;
    }
    // Path to matched by name, for everything offered beside the application itself.
    std::map<std::string, bool> offered(AppUninstaller& u, const fs::path& path) {
        // The identifier and name are taken from the AppImage itself and handed on to items(), the
        // same path a review takes. The expectation cannot stop a function that returns a value,
        // hence the separate check of app before it is used.
        const auto app = u.packagedApp(path.string());
        EXPECT_TRUE(app) << path;
        std::map<std::string, bool> result;
        if (app) {
            for (const auto& item : u.items(path.string(), app->bundleID, app->name, u.library()))
                if (!item.isAppBundle)
                    result[item.path] = item.matchedByName;
        }
        return result;
    }

    // The order of these members counts: `at` is built from temp.path(), so the temporary
    // directory must be declared first. It is then also destroyed last, after everything that
    // refers to its files.
    test::TemporaryDirectory temp;
    test::InstalledAppFolders at{temp.path()};
    host::LinuxFileTree files;
    host::SimulatedAppBundles bundles;
    host::SimulatedLog log;
    host::LinuxChildProcesses processes;
    RecordingCommands commands;
};

// The identifier is the one the image's own entry declares: what it matches is the app's own and
// ticked, what only the file name matches stays a name, offered unticked; what an installed
// AppImage declares is no orphan.
TEST_F(AppImageEntryTest, TheEntryInTheImageDeclaresTheAppsIdentifier) {
    // The entry lies both at the top and in the applications folder of the image. The one at the
    // top is what declares the identifier; the "nested only" case further down shows that the
    // lower one alone is not enough.
    const auto foo = appImage(at.userApps() / "Foo.AppImage", [](const fs::path& image) {
        entry(image / "org.example.Foo.desktop");
        entry(image / "usr/share/applications/org.example.Foo.desktop");
    });
    const auto ownConfig = folder(".config/org.example.Foo");
    const auto ownCache = folder(".cache/org.example.Foo");
    const auto stemConfig = folder(".config/Foo");
    // This folder belongs to neither the identifier nor the file name, so it must be missing from
    // what is offered. It also serves as the one orphan while Foo is still installed.
    folder(".config/org.example.Other");
    EXPECT_EQ(reader().identifier(foo.string()), "org.example.Foo");

    auto u = uninstaller();
    using Offered = std::map<std::string, bool>;
    // False marks a match by identifier and true a match by name: the two org.example.Foo folders
    // follow from the entry, while .config/Foo follows only from the stem of Foo.AppImage.
    EXPECT_EQ(
        offered(u, foo),
        (Offered{{ownConfig.string(), false}, {ownCache.string(), false}, {stemConfig.string(), true}}));

    // Measured, it counts what is its own and nothing its file name matches.
    const auto apps = u.installedApps();
    ASSERT_EQ(apps.size(), 1u);
    // It starts at -1 so that a measurement that never reports fails the comparison instead of
    // passing as an empty result.
    std::int64_t leftovers = -1;
    u.measure(apps, u.library(),
              [&](const std::string&, std::int64_t, std::int64_t bytes) { leftovers = bytes; });
    // Both folders matched by identifier are added up. The 3000 bytes in .config/Foo are left out,
    // so a total including them would show that a mere name match had been counted.
    EXPECT_EQ(leftovers, u.size(ownConfig.string()) + u.size(ownCache.string()));

    // Installed, what it keeps is no orphan; once it is gone, it is.
    const auto orphanIDs = [&] {
        // The library is read anew on every call, so the second call sees the disk after the
        // AppImage is gone. Sorting makes the comparison independent of the order in which groups
        // are found.
        std::vector<std::string> ids;
        for (const auto& group : u.orphans(u.library()))
            ids.push_back(group.bundleID);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(orphanIDs(), std::vector<std::string>{"org.example.Other"});
    fs::remove(foo);
    // The same uninstaller is asked again, so an identifier it has already read must stop
    // protecting the data once the file is gone. The folder .config/Foo appears in neither list,
    // because a stem is not an identifier that could be orphaned.
    EXPECT_EQ(orphanIDs(), (std::vector<std::string>{"org.example.Foo", "org.example.Other"}));
}

// An image may declare the identifier of another installed program (here the one its desktop
// entry runs): what it matches is offered as a name is, never ticked, and counts for nothing.
TEST_F(AppImageEntryTest, AnImageDeclaringWhatAnotherProgramRunsTakesNothingOfIts) {
    // This entry is named org.gnome.Evolution but runs `evolution`, and that command is the very
    // name the image below declares. The clash is thus with the program that is run, not with the
    // entry's file name.
    test::InstalledAppFolders::write(at.applications() / "org.gnome.Evolution.desktop",
                                     "[Desktop Entry]\nType=Application\nName=Evolution\nExec=evolution %U\n");
    const auto mail = appImage(at.userApps() / "MailHelper.AppImage", [](const fs::path& image) {
        entry(image / "evolution.desktop", "[Desktop Entry]\nType=Application\nName=Mail Helper\nExec=AppRun\n");
    });
    const auto store = folder(".local/share/evolution");
    const auto settings = folder(".config/evolution");
    const auto cache = folder(".cache/evolution");
    // The reader still reports what the image declares. Lowering the match from the app's own to a
    // mere name is done by the uninstaller, which knows the other installed programs; the reader
    // looks at one file alone.
    EXPECT_EQ(reader().identifier(mail.string()), "evolution");

    auto u = uninstaller();
    EXPECT_EQ(offered(u, mail), (std::map<std::string, bool>{
                                    {store.string(), true}, {settings.string(), true}, {cache.string(), true}}));
    const auto apps = u.installedApps();
    ASSERT_EQ(apps.size(), 1u);
    std::int64_t leftovers = -1;
    u.measure(apps, u.library(), [&](const std::string&, std::int64_t, std::int64_t bytes) { leftovers = bytes; });
    // Zero rather than the initial -1 shows that the app was measured and that none of the three
    // folders was counted.
    EXPECT_EQ(leftovers, 0);
}

// Image tools put a link at the top that leads to the entry below it: the link's name is the id,
// as the image shows it, and what it matches is the app's own and ticked.
TEST_F(AppImageEntryTest, ALinkAtTheTopLeadsToTheEntryThatDeclaresTheIdentifier) {
    // The target is what the link holds and the file is where the entry really lies. In the third
    // case usr/lib/../share//applications loses the step down and up and the doubled slash,
    // leaving usr/share/applications. In the second the file is called foo-editor, yet the
    // identifier remains org.example.Foo, since the link's own name decides.
    const struct {
        const char* name;
        const char* target;
        const char* file;
    } cases[] = {
        {"into the applications folder", "usr/share/applications/org.example.Foo.desktop",
         "usr/share/applications/org.example.Foo.desktop"},
        {"to a file of another name", "./usr/share/applications/foo-editor.desktop",
         "usr/share/applications/foo-editor.desktop"},
        {"back up and down again", "usr/lib/../share//applications/org.example.Foo.desktop",
         "usr/share/applications/org.example.Foo.desktop"},
    };
    const auto ownConfig = folder(".config/org.example.Foo");
    const auto stemConfig = folder(".config/Foo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto foo = appImage(at.userApps() / "Foo.AppImage", [&](const fs::path& image) {
            entry(image / c.file);
            // The folder usr/lib has to exist for the target that goes through usr/lib/.. to lead
            // anywhere in the image; for the other two cases it changes nothing.
            fs::create_directories(image / "usr/lib");
            fs::create_symlink(c.target, image / "org.example.Foo.desktop");
        });
        EXPECT_EQ(reader().identifier(foo.string()), "org.example.Foo");
        auto u = uninstaller();
        EXPECT_EQ(offered(u, foo),
                  (std::map<std::string, bool>{{ownConfig.string(), false}, {stemConfig.string(), true}}));
    }
}

// Another copy declaring the same identifier keeps it installed: what it names is never offered.
TEST_F(AppImageEntryTest, AnotherAppImageDeclaringTheSameIdentifierKeepsItsData) {
    // Both copies hold the same entry, and the second has neither the ending .AppImage nor a
    // similar folder. If .config/org.example.Foo were offered with the old copy, removing that
    // copy would take the settings the other one still uses.
    const auto fill = [](const fs::path& image) { entry(image / "org.example.Foo.desktop"); };
    const auto old = appImage(at.userApps() / "Foo-1.0.AppImage", fill);
    appImage(at.localBin() / "foo", fill);
    folder(".config/org.example.Foo");
    auto u = uninstaller();
    EXPECT_EQ(offered(u, old), (std::map<std::string, bool>{}));
}

// Each image is read once while its file stays as it was: measuring every app, then reviewing one
// whose leftovers another AppImage's identifier might claim, reads no image twice; a changed file is
// read again.
TEST_F(AppImageEntryTest, EachImageIsReadOnceWhileItsFileStaysTheSame) {
    const auto foo = appImage(at.userApps() / "Foo.AppImage",
                              [](const fs::path& image) { entry(image / "org.example.Foo.desktop"); });
    const auto bar = appImage(at.userApps() / "Bar.AppImage",
                              [](const fs::path& image) { entry(image / "org.example.Bar.desktop"); });
    const auto baz = appImage(at.localBin() / "baz",
                              [](const fs::path& image) { entry(image / "org.example.Baz.desktop"); });
    const auto ownConfig = folder(".config/org.example.Foo");
    folder(".config/org.example.Bar");
    // Counts commands, not mentions: a confined run names the AppImage several times but adds one.
    // The path is looked for anywhere within an argument, so no test file's path may be contained
    // in another's, or its runs would be counted twice.
    const auto runsOn = [&](const fs::path& path) {
        return std::count_if(commands.ran.begin(), commands.ran.end(), [&](const auto& command) {
            return std::any_of(command.arguments.begin(), command.arguments.end(),
                               [&](const std::string& argument) {
                                   return argument.find(path.string()) != std::string::npos;
                               });
        });
    };
    // What one read of each image costs.
    std::map<fs::path, long> once;
    // A new reader for each image makes this the full cost of a first read. Requiring more than
    // zero runs keeps the later comparisons from holding merely because nothing ran.
    for (const auto& path : {foo, bar, baz}) {
        ASSERT_TRUE(reader().identifier(path.string())) << path;
        once[path] = runsOn(path);
        ASSERT_GT(once[path], 0) << path;
    }
    commands.ran.clear();

    // One uninstaller has to serve the whole rest of the test, because a second one would start
    // with a reader that remembers nothing and would read every image again.
    auto u = uninstaller();
    const auto apps = u.installedApps();
    ASSERT_EQ(apps.size(), 3u);
    u.measure(apps, u.library(), [](const std::string&, std::int64_t, std::int64_t) {});
    EXPECT_EQ(offered(u, foo), (std::map<std::string, bool>{{ownConfig.string(), false}}));
    for (const auto& path : {foo, bar, baz})
        EXPECT_EQ(runsOn(path), once[path]) << path;

    // A file changed in place is read again.
    commands.ran.clear();
    // Only the modification time moves; the contents stay the same. That is enough to have the
    // file read again, so the time is part of what tells whether a remembered answer still holds.
    // Reviewing Foo then costs no run on Foo itself and one full read of Bar.
    fs::last_write_time(bar, fs::last_write_time(bar) + std::chrono::seconds(5));
    EXPECT_EQ(offered(u, foo), (std::map<std::string, bool>{{ownConfig.string(), false}}));
    EXPECT_EQ(runsOn(foo), 0);
    EXPECT_EQ(runsOn(bar), once[bar]);
}

// What an image may hold in place of a genuine entry declares nothing, and costs nothing but a
// bounded run: the stem's folder stays a name, the identifier's folder is never offered, and
// nothing outside changes.
TEST_F(AppImageEntryTest, AHostileOrUnreadableImageDeclaresNothing) {
    const auto outside = temp.path() / "outside/secret.txt";
    test::InstalledAppFolders::write(outside, "secret");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> fill;
    } cases[] = {
        {"huge",
         [](const fs::path& image) {
             // The header lines take 25 bytes and the last line break one, so the entry is 26
             // bytes longer than entryLimit: just past the bound rather than far beyond it.
             entry(image / "org.example.Foo.desktop",
                   "[Desktop Entry]\nName=Foo\n" + std::string(AppImageEntryReader::entryLimit, '#') + "\n");
         }},
        {"a link out",
         [&](const fs::path& image) { fs::create_symlink(outside, image / "org.example.Foo.desktop"); }},
        {"a link to an absolute path the image holds",
         [](const fs::path& image) {
             // The same path exists inside the image, so the refusal is due to the target being
             // absolute, not to a missing file. An absolute target would mean the host's folder,
             // not the image's.
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             fs::create_symlink("/usr/share/applications/org.example.Foo.desktop",
                                image / "org.example.Foo.desktop");
         }},
        {"a link out of the root",
         [&](const fs::path& image) {
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             // From the top, usr/.. leads back to the root and the next .. leaves it. In the
             // temporary directory that path really reaches the outside file, unlike
             // usr/lib/../share in the accepted cases, which stays within the image.
             fs::create_symlink("usr/../../outside/secret.txt", image / "org.example.Foo.desktop");
         }},
        {"a link to a link",
         [](const fs::path& image) {
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             fs::create_symlink("org.example.Foo.desktop", image / "usr/share/org.example.Foo.desktop");
             // What the top link names is itself a link, so it declares nothing, although a
             // genuine entry lies in the image.
             fs::create_symlink("usr/share/org.example.Foo.desktop", image / "org.example.Foo.desktop");
         }},
        {"a link through a linked folder",
         [](const fs::path& image) {
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             // On a mounted image this path would reach the genuine entry by way of the linked
             // folder usr/apps. The image holds no file under that exact path, however, and the
             // identifier is refused.
             fs::create_symlink("share/applications", image / "usr/apps");
             fs::create_symlink("usr/apps/org.example.Foo.desktop", image / "org.example.Foo.desktop");
         }},
        {"a link to a folder",
         [](const fs::path& image) {
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             fs::create_symlink("usr/share/applications", image / "org.example.Foo.desktop");
         }},
        {"a link to the root",
         [](const fs::path& image) {
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             fs::create_symlink(".", image / "org.example.Foo.desktop");
         }},
        {"a link to a huge file",
         [](const fs::path& image) {
             entry(image / "usr/share/applications/org.example.Foo.desktop",
                   "[Desktop Entry]\nName=Foo\n" + std::string(4 * AppImageEntryReader::entryLimit, '#') +
                       "\n");
             fs::create_symlink("usr/share/applications/org.example.Foo.desktop",
                                image / "org.example.Foo.desktop");
         }},
        {"a dangling link",
         [](const fs::path& image) {
             fs::create_symlink("usr/share/applications/org.example.Foo.desktop",
                                image / "org.example.Foo.desktop");
         }},
        {"a link to what is no entry",
         [](const fs::path& image) { fs::create_symlink("AppRun", image / "org.example.Foo.desktop"); }},
        {"a link to a wildcard",
         [](const fs::path& image) {
             // Two entries fit the pattern, so treating the link's target as a wildcard would find
             // files the link does not name. It has to be taken as a literal path, and no file of
             // that name exists.
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             entry(image / "usr/share/applications/org.example.Bar.desktop");
             fs::create_symlink("usr/share/applications/*.desktop", image / "org.example.Foo.desktop");
         }},
        {"two links",
         [](const fs::path& image) {
             // Both links lead to the same entry, but their names would give two identifiers,
             // org.example.Foo and Foo. With more than one candidate at the top, none is chosen,
             // as with two plain entries.
             entry(image / "usr/share/applications/org.example.Foo.desktop");
             fs::create_symlink("usr/share/applications/org.example.Foo.desktop",
                                image / "org.example.Foo.desktop");
             fs::create_symlink("usr/share/applications/org.example.Foo.desktop", image / "Foo.desktop");
         }},
        {"nested only",
         [](const fs::path& image) { entry(image / "usr/share/applications/org.example.Foo.desktop"); }},
        {"a folder", [](const fs::path& image) { entry(image / "org.example.Foo.desktop/x.desktop"); }},
        {"garbage",
         [](const fs::path& image) {
             // The length of 8 is given because the text starts with a null character, at which a
             // plain literal would end. The literal is split after \x7f because the E that follows
             // is a hexadecimal digit and would become part of the escape.
             entry(image / "org.example.Foo.desktop", std::string("\0\x7f"
                                                                  "ELF\n=\n",
                                                                  8));
         }},
        {"two entries",
         [](const fs::path& image) {
             entry(image / "org.example.Foo.desktop");
             entry(image / "org.example.Bar.desktop");
         }},
        {"a wildcard name", [](const fs::path& image) { entry(image / "org.example.Foo*.desktop"); }},
        {"an option's name", [](const fs::path& image) { entry(image / "-org.example.Foo.desktop"); }},
        {"a name with a line break",
         [](const fs::path& image) { entry(image / "org.example\nFoo.desktop"); }},
        {"this program's own",
         [](const fs::path& image) { entry(image / "com.morvantelsie.corvella.desktop"); }},
        {"no entry", [](const fs::path&) {}},
    };
    // These folders are made once and must outlast all the cases. The first two match identifiers
    // an image tries to declare, so they would show up as offered if one were accepted; the last
    // matches the file name and is always expected.
    const auto own = folder(".config/org.example.Foo");
    const auto ownApp = folder(".config/com.morvantelsie.corvella");
    const auto stem = folder(".config/Foo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto foo = appImage(at.userApps() / "Foo.AppImage", c.fill);
        EXPECT_EQ(reader().identifier(foo.string()), std::nullopt);
        auto u = uninstaller();
        // The comparison is with the complete map, so it also shows that neither identifier folder
        // is offered, not even unticked as a name.
        EXPECT_EQ(offered(u, foo), (std::map<std::string, bool>{{stem.string(), true}}));
        std::ifstream secret(outside);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(secret)), {}), "secret");
        EXPECT_TRUE(fs::exists(own / "settings") && fs::exists(ownApp / "settings"));
    }

    // Files that are no AppImage of type 2: an ISO 9660 image or no image at all behind the program.
    const auto iso = temp.path() / "Tool.AppImage";
    // The mark ends in 1 where appImage() writes 2, which makes this type 1. The length of 11 is
    // needed because of the null character before AI, and "CD001" stands in a literal of its own
    // so that its C is not read as part of the escape \x01.
    test::InstalledAppFolders::write(iso, std::string("\x7f"
                                                      "ELF\x02\x01\x01\0AI\x01",
                                                      11) +
                                              std::string(32768, '\0') +
                                              "\x01"
                                              "CD001\x01" +
                                              std::string(4000, ' '));
    EXPECT_EQ(reader().identifier(iso.string()), std::nullopt);
    const auto plain = test::InstalledAppFolders::appImage(temp.path() / "Plain.AppImage");
    EXPECT_EQ(reader().identifier(plain.string()), std::nullopt);
    // A path with no file gives an empty answer like the others; the caller needs no check of its
    // own beforehand.
    EXPECT_EQ(reader().identifier((temp.path() / "Missing.AppImage").string()), std::nullopt);
    EXPECT_EQ(AppImageEntryReader().identifier(plain.string()), std::nullopt);
}

// 7-Zip reads only the image's top entries, confined where bubblewrap can confine it: it may read
// the system and the AppImage and write nothing; each run is bounded in time and output.
TEST_F(AppImageEntryTest, SevenZipRunsConfinedAndBounded) {
    const auto foo = appImage(at.userApps() / "Foo.AppImage",
                              [](const fs::path& image) { entry(image / "org.example.Foo.desktop"); });
    ASSERT_EQ(reader().identifier(foo.string()), "org.example.Foo");
    // A plain entry takes two runs: the first lists the top entries by the pattern *.desktop, the
    // second prints the one that was found. The checks below rely on this order.
    ASSERT_EQ(commands.ran.size(), 2u);
    for (const auto& command : commands.ran) {
        // The last argument tells the two kinds of run apart: the pattern means a listing,
        // anything else means an entry being printed, and each has its own output limit. The
        // timeout of 10 is the default of reader().
        EXPECT_EQ(command.outputLimit, command.arguments.back() == "*.desktop"
                                           ? AppImageEntryReader::listingLimit
                                           : AppImageEntryReader::entryLimit);
        EXPECT_EQ(command.timeoutSeconds, 10);
    }
    // The "--" ends the options, so neither the path nor an entry's name can be taken as one, even
    // if it starts with a dash.
    const auto& extraction = commands.ran[1].arguments;
    EXPECT_EQ(std::vector<std::string>(extraction.end() - 3, extraction.end()),
              (std::vector<std::string>{"--", foo.string(), "org.example.Foo.desktop"}));
    // The result depends on whether this machine can confine a program, so the test accepts both
    // forms. The program path passed here serves only to ask that question.
    if (const auto confinement = processes.confined("/usr/bin/7zz", {}, {}); confinement) {
        const auto& arguments = commands.ran[0].arguments;
        EXPECT_EQ(fs::path(commands.ran[0].executable).filename(), "bwrap");
        // The three arguments have to stand side by side to mean one read-only mount, which is why
        // a sequence is searched for. The check for "--bind" compares whole arguments, so
        // "--ro-bind" does not trip it, and its absence means that no writable mount is made.
        const std::vector<std::string> bound{"--ro-bind", foo.string(), foo.string()};
        EXPECT_NE(std::search(arguments.begin(), arguments.end(), bound.begin(), bound.end()),
                  arguments.end());
        EXPECT_EQ(std::find(arguments.begin(), arguments.end(), "--bind"), arguments.end());
    } else {
        // Without confinement 7-Zip is started directly, and the log must say something about it
        // rather than let the difference pass in silence.
        EXPECT_EQ(commands.ran[0].executable, test::sevenZipProgram()->string());
        EXPECT_FALSE(log.lines().empty());
    }

    // A link is followed in bounded, confined runs too: its target printed, that exact path listed,
    // and the file it names printed.
    const auto linked = appImage(at.userApps() / "Linked.AppImage", [](const fs::path& image) {
        entry(image / "usr/share/applications/org.example.Foo.desktop");
        fs::create_symlink("usr/share/applications/org.example.Foo.desktop",
                           image / "org.example.Foo.desktop");
    });
    commands.ran.clear();
    ASSERT_EQ(reader().identifier(linked.string()), "org.example.Foo");
    ASSERT_EQ(commands.ran.size(), 4u);
    // Held in a named variable because the table below keeps bare pointers into it, which must
    // stay valid until the loop has ended.
    const std::string file = "usr/share/applications/org.example.Foo.desktop";
    // The four runs in their order: list the top, print the link to learn its target, list that
    // target, print the file. The two listings share one limit and the two prints the other,
    // although the middle runs name single paths.
    const struct {
        const char* last;
        std::size_t limit;
    } runs[] = {{"*.desktop", AppImageEntryReader::listingLimit},
                {"org.example.Foo.desktop", AppImageEntryReader::entryLimit},
                {file.c_str(), AppImageEntryReader::listingLimit},
                {file.c_str(), AppImageEntryReader::entryLimit}};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& command = commands.ran[i];
        EXPECT_EQ(command.arguments.back(), runs[i].last);
        EXPECT_EQ(command.outputLimit, runs[i].limit);
        EXPECT_EQ(command.timeoutSeconds, 10);
        // Each run must use the same executable as the first, so a followed link cannot slip out
        // of the confinement. The -tSquashFS option fixes the format instead of leaving 7-Zip to
        // detect one.
        EXPECT_EQ(command.executable, commands.ran[0].executable);
        EXPECT_NE(std::find(command.arguments.begin(), command.arguments.end(), "-tSquashFS"),
                  command.arguments.end());
    }
    // With -spd, 7-Zip takes file names literally. The third run needs it because its path comes
    // from the link's target, which may hold a * as in the wildcard case above.
    EXPECT_NE(std::find(commands.ran[2].arguments.begin(), commands.ran[2].arguments.end(), "-spd"),
              commands.ran[2].arguments.end());

    // A 7-Zip that never answers is given up on in time.
    const auto hanging = temp.path() / "tools/7zz";
    // The script sleeps for 60 seconds and the reader gives up after 0.5. The limit of 20 seconds
    // leaves room for a slow machine yet stays well below 60, so waiting for the script to end
    // would fail. The image is a valid one, so the empty answer comes from the timeout.
    test::InstalledAppFolders::write(hanging, "#!/bin/sh\nsleep 60\n");
    fs::permissions(hanging, fs::perms::owner_exec, fs::perm_options::add);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(AppImageEntryReader(processes, commands, log, hanging.string(), 0.5).identifier(foo.string()),
              std::nullopt);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

} // namespace
} // namespace corvella
