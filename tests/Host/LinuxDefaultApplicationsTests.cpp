#include "Host/Linux/Files/LinuxDefaultApplications.h"

#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"
#include "CorvellaCore/Extract/MimeAppsList.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace corvella;

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class LinuxDefaultApplicationsTest : public ::testing::Test {
protected:
    test::TemporaryDirectory folder;
    test::ScopedEnvironment configHome{"XDG_CONFIG_HOME", folder.file("config").c_str()};
    test::ScopedEnvironment configDirs{"XDG_CONFIG_DIRS", folder.file("etc").c_str()};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", folder.file("data").c_str()};
    test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS", folder.file("share").c_str()};
    test::ScopedEnvironment desktop{"XDG_CURRENT_DESKTOP", "Test"};

    // What a command of the desktop's prints when it runs in a clean environment on the test's
    // folders alone: it may ask the session bus and the display which desktop runs, and neither may
    // be the user's. `environment`: more variables, as NAME=value words.
    std::string desktopCommandOutput(const std::string& command, const std::string& environment = {}) const {
        const std::string line = "env -i PATH=\"$PATH\" HOME='" + folder.path().string() +
                                 "' XDG_CONFIG_HOME='" + folder.file("config").string() +
                                 "' XDG_CONFIG_DIRS='" + folder.file("etc").string() + "' XDG_DATA_HOME='" +
                                 folder.file("data").string() + "' XDG_DATA_DIRS='" +
                                 folder.file("share").string() + "' " + environment +
                                 " DBUS_SESSION_BUS_ADDRESS=unix:path=" + folder.file("no-bus").string() +
                                 " " + command + " 2>/dev/null";
        std::string output;
        if (FILE* pipe = popen(line.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe))
                output += buffer;
            pclose(pipe);
        }
        return output;
    }
    void install(const std::string& desktopId) const {
        folder.write("share/applications/" + desktopId,
                     "[Desktop Entry]\nType=Application\nName=X\nExec=x\n");
    }
    // An application in `where` ("data" for the user's, "share" for the system's) that says it opens
    // `types`; its program exists, as the desktop's own lookup asks.
    void declare(const std::string& where, const std::string& desktopId, const std::string& types,
                 const std::string& extra = {}) const {
        folder.write(where + "/applications/" + desktopId,
                     "[Desktop Entry]\nType=Application\nName=X\nExec=true\nMimeType=" + types + "\n" +
                         extra);
    }
};

TEST_F(LinuxDefaultApplicationsTest, ReadsTheFirstInstalledDefaultInPrecedenceOrder) {
    for (const char* id : {"system.desktop", "user.desktop", "desk.desktop", "vendor.desktop"})
        install(id);
    folder.write("share/applications/mimeapps.list",
                 "[Default Applications]\napplication/zip=system.desktop\napplication/x-tar=system.desktop\n"
                 "application/gzip=system.desktop\n");
    folder.write("etc/mimeapps.list", "[Default Applications]\napplication/x-tar=vendor.desktop\n");
    // The user's choice names a missing application first: the next one it lists counts.
    folder.write("config/mimeapps.list",
                 "[Default Applications]\napplication/zip=gone.desktop;user.desktop;\n"
                 "application/gzip=gone.desktop\n");
    // The current desktop's own file comes before the user's general one.
    folder.write("config/test-mimeapps.list",
                 "[Default Applications]\napplication/x-7z-compressed=desk.desktop\n");

    host::LinuxDefaultApplications applications;
    EXPECT_EQ(applications.defaultApplication("application/zip"), "user.desktop");
    EXPECT_EQ(applications.defaultApplication("application/x-7z-compressed"), "desk.desktop");
    EXPECT_EQ(applications.defaultApplication("application/x-tar"), "vendor.desktop");
    EXPECT_EQ(applications.defaultApplication("application/gzip"), "system.desktop");
    EXPECT_EQ(applications.defaultApplication("application/vnd.rar"), std::nullopt);
}

// Without a default anywhere, the added associations come next, then the applications that say they
// open the type, the user's before the system's; a removed association is passed over.
TEST_F(LinuxDefaultApplicationsTest, WithoutADefaultAddedAssociationsThenDeclaringApplicationsAnswer) {
    declare("data", "corvella.desktop", "application/zip;application/x-7z-compressed;application/vnd.rar;");
    declare("share", "roller.desktop", "application/zip;application/x-7z-compressed;application/x-tar;");
    declare("data", "archiver.desktop", "application/x-tar;");
    declare("data", "packer.desktop", "application/x-tar;", "InitialPreference=5\n");
    declare("share", "viewer.desktop", "text/plain;");
    declare("share", "editor.desktop", "text/plain;");
    folder.write("share/applications/mimeinfo.cache",
                 "[MIME Cache]\ntext/plain=gone.desktop;viewer.desktop;editor.desktop;\n");
    folder.write("etc/mimeapps.list", "[Added Associations]\napplication/x-7z-compressed=roller.desktop;\n");
    folder.write("config/mimeapps.list", "[Removed Associations]\ntext/plain=viewer.desktop;\n");

    host::LinuxDefaultApplications applications;
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        // Only declared: the user's own application comes first.
        {"application/zip", "corvella.desktop"},
        {"application/vnd.rar", "corvella.desktop"},
        // An added association outranks a declaration.
        {"application/x-7z-compressed", "roller.desktop"},
        // A folder without a cache: the higher initial preference wins over the name order.
        {"application/x-tar", "packer.desktop"},
        // A folder with a cache: its order, less what is missing and what the user removed.
        {"text/plain", "editor.desktop"},
        {"image/png", std::nullopt},
    };
    for (const auto& [type, expected] : cases)
        EXPECT_EQ(applications.defaultApplication(type), expected) << type;
}

// The answers agree with the desktop's own command-line lookup on the same folders.
TEST_F(LinuxDefaultApplicationsTest, AgreesWithTheDesktopsCommandLineLookup) {
    if (std::system("command -v xdg-mime >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdg-mime is not installed (package xdg-utils)";
    declare("data", "corvella.desktop", "application/zip;application/x-7z-compressed;");
    declare("share", "roller.desktop", "application/zip;application/x-tar;");
    declare("share", "other.desktop", "application/gzip;");
    folder.write("config/test-mimeapps.list",
                 "[Default Applications]\napplication/gzip=gone.desktop;other.desktop\n");
    folder.write("share/applications/mimeapps.list",
                 "[Default Applications]\napplication/x-tar=roller.desktop\n");

    host::LinuxDefaultApplications applications;
    for (const char* type :
         {"application/zip", "application/x-7z-compressed", "application/x-tar", "application/gzip"}) {
        std::string answer =
            desktopCommandOutput(std::string("xdg-mime query default ") + type, "XDG_CURRENT_DESKTOP=Test");
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == ' '))
            answer.pop_back();
        EXPECT_EQ(applications.defaultApplication(type).value_or(""), answer) << type;
    }
}

TEST_F(LinuxDefaultApplicationsTest, SettingADefaultKeepsTheUsersOtherChoices) {
    install("corvella.desktop");
    install("ed.desktop");
    folder.write("config/mimeapps.list", "[Added Associations]\ntext/plain=ed.desktop;\n\n"
                                         "[Default Applications]\ntext/plain=ed.desktop\n");
    host::LinuxDefaultApplications applications;
    EXPECT_TRUE(applications.setDefaultApplication("application/zip", "corvella.desktop"));
    EXPECT_EQ(applications.defaultApplication("application/zip"), "corvella.desktop");
    EXPECT_EQ(applications.defaultApplication("text/plain"), "ed.desktop");
    EXPECT_EQ(contents(folder.file("config/mimeapps.list")),
              "[Added Associations]\ntext/plain=ed.desktop;\n\n"
              "[Default Applications]\ntext/plain=ed.desktop\napplication/zip=corvella.desktop\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("config/.mimeapps.list.new")));
}

TEST_F(LinuxDefaultApplicationsTest, SettingMakesTheUsersFileWhenThereIsNone) {
    host::LinuxDefaultApplications applications;
    EXPECT_TRUE(applications.setDefaultApplication("application/zip", "corvella.desktop"));
    EXPECT_EQ(contents(folder.file("config/mimeapps.list")),
              "[Default Applications]\napplication/zip=corvella.desktop\n");
    // Not installed: not the default yet.
    EXPECT_EQ(applications.defaultApplication("application/zip"), std::nullopt);
}

TEST_F(LinuxDefaultApplicationsTest, DesktopEntriesAreWrittenOnlyWhenTheyDiffer) {
    host::LinuxDefaultApplications applications;
    const auto entry = folder.file("data/applications/corvella.desktop");
    EXPECT_EQ(applications.installDesktopEntry("corvella.desktop", "one\n"), true);
    EXPECT_EQ(contents(entry), "one\n");
    const auto written = std::filesystem::last_write_time(entry);
    std::filesystem::last_write_time(entry, written - std::chrono::hours(1));
    EXPECT_EQ(applications.installDesktopEntry("corvella.desktop", "one\n"), false);
    EXPECT_EQ(std::filesystem::last_write_time(entry), written - std::chrono::hours(1));
    EXPECT_EQ(applications.installDesktopEntry("corvella.desktop", "two\n"), true);
    EXPECT_EQ(contents(entry), "two\n");
    const auto refused = applications.installDesktopEntry("../evil.desktop", "x");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), std::errc::invalid_argument);
    EXPECT_EQ(refused.text(), "Not a desktop entry name: ../evil.desktop");
}

// The file manager's "Open With" asks GIO, which learns a folder's applications for a type only
// from the folder's cache: an entry written by an earlier start without it, beside another
// application's cache, is listed once the program has kept its entry again.
TEST_F(LinuxDefaultApplicationsTest, GioListsTheEntryForTheTypesItOpens) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gio is not installed (package libglib2.0-bin)";
    const std::string entry = ArchiveDesktopEntry::text("/bin/true");
    folder.write("data/applications/corvella.desktop", entry);
    declare("data", "roller.desktop", "application/zip;");
    folder.write("data/applications/mimeinfo.cache", "[MIME Cache]\napplication/zip=roller.desktop;\n");
    const auto registered = [&](const std::string& type) {
        const std::string answer = desktopCommandOutput("gio mime " + type);
        // The lines after "Registered applications:" that start with a tab.
        std::vector<std::string> applications;
        const std::string heading = "Registered applications:\n";
        const auto start = answer.find(heading);
        for (auto at = start == std::string::npos ? answer.size() : start + heading.size();
             at < answer.size() && answer[at] == '\t';) {
            const auto end = answer.find('\n', at);
            applications.push_back(answer.substr(at + 1, end - at - 1));
            at = end == std::string::npos ? answer.size() : end + 1;
        }
        return applications;
    };
    ASSERT_EQ(registered("application/zip"), std::vector<std::string>{"roller.desktop"});

    host::LinuxDefaultApplications applications;
    EXPECT_EQ(applications.installDesktopEntry("corvella.desktop", entry), false);
    EXPECT_EQ(registered("application/zip"),
              (std::vector<std::string>{"roller.desktop", "corvella.desktop"}));
    for (const char* type :
         {"application/x-7z-compressed", "application/x-compressed-tar", "application/vnd.rar"})
        EXPECT_EQ(registered(type), std::vector<std::string>{"corvella.desktop"}) << type;
    // Where nothing opens RAR archives any more, the entry stops claiming them for GIO too.
    EXPECT_EQ(
        applications.installDesktopEntry("corvella.desktop", ArchiveDesktopEntry::text("/bin/true", false)),
        true);
    EXPECT_EQ(registered("application/vnd.rar"), std::vector<std::string>{});
    EXPECT_EQ(registered("application/zip"),
              (std::vector<std::string>{"roller.desktop", "corvella.desktop"}));
}

TEST_F(LinuxDefaultApplicationsTest, AConfigurationFolderThatCannotBeMadeIsAnError) {
    // A file where the folder belongs stops every user, root included.
    folder.write("config", "not a folder");
    host::LinuxDefaultApplications applications;
    const auto set = applications.setDefaultApplication("application/zip", "corvella.desktop");
    ASSERT_FALSE(set);
    EXPECT_EQ(set.kind(), std::errc::not_a_directory);
    EXPECT_NE(set.text().find("Could not create the folder"), std::string::npos) << set.text();
    EXPECT_EQ(contents(folder.file("config")), "not a folder");
}

// What stands at the name of a file of the user's folder and is no regular file of a sane size is
// never read nor waited on: the writer says why and leaves it as it is.
TEST_F(LinuxDefaultApplicationsTest, WhatIsNoRegularFileAtTheCachesNameIsLeftAsItIs) {
    const auto cache = folder.file("data/applications/mimeinfo.cache");
    const auto large = folder.file("large");
    ASSERT_TRUE(test::makeSparse(large, std::uintmax_t(64) << 20));
    const std::string entry = ArchiveDesktopEntry::text("/opt/c/corvella");
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"FIFO", [&] { return test::makeFifo(cache); }},
        // (A link to /dev/zero is refused as these are, before anything is read: see HomeFilesTests.)
        {"link to a FIFO",
         [&] {
             return test::makeFifo(folder.file("fifo")) &&
                    ::symlink(folder.file("fifo").c_str(), cache.c_str()) == 0;
         }},
        {"link to a large file", [&] { return ::symlink(large.c_str(), cache.c_str()) == 0; }},
        {"folder", [&] { return std::filesystem::create_directory(cache); }},
    };
    for (const auto& [what, make] : cases) {
        std::filesystem::remove_all(folder.file("data"));
        std::filesystem::remove(folder.file("fifo"));
        std::filesystem::create_directories(cache.parent_path());
        ASSERT_TRUE(make()) << what;
        struct stat before {};
        ASSERT_EQ(::lstat(cache.c_str(), &before), 0);
        std::optional<Expected<bool, std::error_code>> installed;
        EXPECT_TRUE(test::endsWithin(std::chrono::seconds(10),
                                     [&] {
                                         installed.emplace(
                                             host::LinuxDefaultApplications().installDesktopEntry(
                                                 "corvella.desktop", entry));
                                     },
                                     {cache, folder.file("fifo")}))
            << what;
        ASSERT_TRUE(installed) << what;
        ASSERT_FALSE(*installed) << what;
        EXPECT_NE(installed->text().find("left as it is"), std::string::npos) << installed->text();
        struct stat after {};
        ASSERT_EQ(::lstat(cache.c_str(), &after), 0) << what;
        EXPECT_EQ(after.st_ino, before.st_ino) << what;
        EXPECT_EQ(after.st_mode, before.st_mode) << what;
        // Nor does the lookup of a default wait on it.
        EXPECT_TRUE(test::endsWithin(
            std::chrono::seconds(10),
            [&] { (void)host::LinuxDefaultApplications().defaultApplication("application/zip"); },
            {cache, folder.file("fifo")}))
            << what;
    }
    EXPECT_EQ(std::filesystem::file_size(large), std::uintmax_t(64) << 20);
}

// A link planted at the name a writer once used for its temporary leads nowhere the writer goes.
TEST_F(LinuxDefaultApplicationsTest, ALinkAtATemporarysNameIsNeverWrittenThrough) {
    const auto victim = folder.write("victim", "untouched\n");
    std::filesystem::create_directories(folder.file("data/applications"));
    std::filesystem::create_directories(folder.file("config"));
    const std::vector<std::filesystem::path> planted = {
        folder.file("data/applications/.mimeinfo.cache.new"),
        folder.file("data/applications/.corvella.desktop.new"), folder.file("config/.mimeapps.list.new")};
    for (const auto& link : planted)
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    host::LinuxDefaultApplications applications;
    EXPECT_EQ(
        applications.installDesktopEntry("corvella.desktop", ArchiveDesktopEntry::text("/opt/c/corvella")),
        true);
    EXPECT_TRUE(applications.setDefaultApplication("application/zip", "corvella.desktop"));
    EXPECT_EQ(contents(victim), "untouched\n");
    EXPECT_NE(
        contents(folder.file("data/applications/mimeinfo.cache")).find("application/zip=corvella.desktop;"),
        std::string::npos);
    // Nothing of the writers' own is left beside the files.
    for (const char* where : {"data/applications", "config"})
        for (const auto& item : std::filesystem::directory_iterator(folder.file(where)))
            EXPECT_TRUE(!item.path().filename().string().starts_with(".") ||
                        std::find(planted.begin(), planted.end(), item.path()) != planted.end())
                << item.path();
}

// Two copies of the program keeping their entries at once: each entry keeps all of its types.
TEST_F(LinuxDefaultApplicationsTest, TwoWritersAtOnceLoseNoEntrysTypes) {
    const std::vector<std::string> firstTypes = {"application/x-one", "application/x-both"};
    const std::vector<std::string> secondTypes = {"application/x-two", "application/x-both"};
    const auto entryFor = [](const std::vector<std::string>& types) {
        std::string text = "[Desktop Entry]\nType=Application\nName=X\nExec=true\nMimeType=";
        for (const std::string& type : types)
            text += type + ";";
        return text + "\n";
    };
    for (int round = 0; round < 60; ++round) {
        const std::string first = "first" + std::to_string(round) + ".desktop";
        const std::string second = "second" + std::to_string(round) + ".desktop";
        std::barrier start(2);
        const auto writer = [&](const std::string& id, const std::vector<std::string>& types) {
            host::LinuxDefaultApplications applications;
            start.arrive_and_wait();
            EXPECT_TRUE(applications.installDesktopEntry(id, entryFor(types))) << id;
        };
        std::thread one(writer, first, firstTypes);
        std::thread two(writer, second, secondTypes);
        one.join();
        two.join();
        const std::string cache = contents(folder.file("data/applications/mimeinfo.cache"));
        for (const auto& [id, types] : {std::pair{first, firstTypes}, std::pair{second, secondTypes}})
            for (const std::string& type : types) {
                const auto listed = MimeAppsList::listed(cache, "[MIME Cache]", type);
                ASSERT_TRUE(listed && std::find(listed->begin(), listed->end(), id) != listed->end())
                    << "round " << round << ": " << id << " lost " << type << "\n"
                    << cache;
            }
    }
}

// GIO starts the program from the entries whatever its path holds; a path GIO could not read
// (not UTF-8) is refused with the reason, and nothing is written.
TEST_F(LinuxDefaultApplicationsTest, GioStartsTheProgramWhateverItsPathHolds) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gio is not installed (package libglib2.0-bin)";
    const auto started = folder.file("started");
    for (const char* prefix : {"50%", "100% done", "a b", "q\"$`\\x", "%F %U"}) {
        std::filesystem::remove(started);
        const auto program = folder.path() / prefix / "corvella";
        folder.write(std::filesystem::relative(program, folder.path()).string(),
                     "#!/bin/sh\nprintf '%s\\n' \"$0\" > '" + started.string() + "'\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
        const std::string entry = ArchiveDesktopEntry::text(program.string());
        host::LinuxDefaultApplications applications;
        ASSERT_TRUE(applications.installDesktopEntry("corvella.desktop", entry)) << prefix;
        desktopCommandOutput("gio launch '" + folder.file("data/applications/corvella.desktop").string() +
                             "'");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (contents(started).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(contents(started), program.string() + "\n") << prefix;
    }

    std::filesystem::remove_all(folder.file("data"));
    const auto refused = host::LinuxDefaultApplications().installDesktopEntry(
        "corvella.desktop", ArchiveDesktopEntry::text("/opt/caf\xe9/corvella"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.kind(), std::errc::illegal_byte_sequence);
    EXPECT_NE(refused.text().find("not UTF-8"), std::string::npos) << refused.text();
    EXPECT_FALSE(std::filesystem::exists(folder.file("data/applications/corvella.desktop")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("data/applications/mimeinfo.cache")));
}

// An installed program's entry is the system's: the user's folder gets no copy, and the copy the
// program wrote there earlier goes with its cache lines; an entry the user made stays.
TEST_F(LinuxDefaultApplicationsTest, AnInstalledProgramKeepsNoEntryOfItsOwnInTheUsersFolder) {
    const auto program = folder.write("usr/bin/corvella", "#!/bin/sh\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    test::ScopedEnvironment path{"PATH", (folder.file("usr/bin").string() + ":/usr/bin:/bin").c_str()};
    const std::string entry = ArchiveDesktopEntry::text(program.string());
    const std::string userFile = "data/applications/corvella.desktop";
    const std::string otherCache = "[MIME Cache]\napplication/zip=roller.desktop;corvella.desktop;\n";
    std::string older = entry;
    older.erase(older.find("TryExec="),
                older.find('\n', older.find("TryExec=")) - older.find("TryExec=") + 1);
    older.erase(older.find(ArchiveDesktopEntry::writtenKey));
    struct Case {
        const char* what;
        std::optional<std::string> earlier; // the user's entry before the start
        bool kept;
    };
    const Case cases[] = {
        {"written by the program", entry, false},
        {"written by an earlier version", older, false},
        {"none", std::nullopt, false},
        {"the user's own", "[Desktop Entry]\nType=Application\nName=My Corvella\nExec=corvella --x %F\n",
         true},
    };
    // The system's entry as the package installs it: the bare program name, found on the PATH.
    for (const std::string& exec : {std::string("\"corvella\" %F"), "\"" + program.string() + "\" %F"}) {
        folder.write("share/applications/corvella.desktop",
                     "[Desktop Entry]\nType=Application\nName=Corvella\nExec=" + exec + "\n");
        for (const Case& c : cases) {
            std::filesystem::remove_all(folder.file("data"));
            folder.write("data/applications/mimeinfo.cache", otherCache);
            if (c.earlier)
                folder.write(userFile, *c.earlier);
            EXPECT_EQ(host::LinuxDefaultApplications().installDesktopEntry("corvella.desktop", entry), false)
                << c.what;
            EXPECT_EQ(std::filesystem::exists(folder.file(userFile)), c.kept) << c.what << " " << exec;
            EXPECT_EQ(contents(folder.file("data/applications/mimeinfo.cache")),
                      c.kept ? otherCache : "[MIME Cache]\napplication/zip=roller.desktop;\n")
                << c.what << " " << exec;
        }
    }
    // A build that runs from elsewhere still gets its entry, though the system has one.
    const auto build = folder.write("build/corvella", "#!/bin/sh\n");
    std::filesystem::permissions(build, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder.file("data"));
    EXPECT_EQ(host::LinuxDefaultApplications().installDesktopEntry("corvella.desktop",
                                                                   ArchiveDesktopEntry::text(build.string())),
              true);
    EXPECT_NE(contents(folder.file(userFile)).find(build.string()), std::string::npos);
}

} // namespace
