// The conversion entry of "Open With" as `cmake --install` of this build puts it among the system's
// entries, and what the program then keeps in the user's folder.
#include "CorvellaApp/App/ServiceBundles.h"
#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"
#include "Host/Linux/Files/LinuxDefaultApplications.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/InstallComponent.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>


#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;

const std::string entryName(ConvertDesktopEntry::fileName);

std::string wholeFile(const fs::path& path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Installs the conversion entry alone (its install component) from this build, with `--prefix
// prefix` unless it is empty and with DESTDIR set to `destdir` unless that is empty; whether cmake
// ran well.
bool installEntry(const std::string& prefix, const std::string& destdir) {
    return test::installComponent(CORVELLA_CMAKE, CORVELLA_BUILD_FOLDER, "convert-entry", prefix, destdir);
}

// `text` without its lines of `key`.
std::string withoutKey(const std::string& text, std::string_view key) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (!line.starts_with(std::string(key) + "="))
            kept += line;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return kept;
}

// `cmake --install` writes the entry the program writes for itself, less the two lines that make it
// the program's own copy in the user's folder, starting the program where the install puts it: by
// its bare name in the system's /usr/bin, else under the prefix the install is given (one whose
// path the Exec line must quote), not the one the build was configured with.
TEST(ConvertEntryInstallTest, TheInstallPutsTheEntryTheProgramWouldWrite) {
    test::TemporaryDirectory folder;
    ASSERT_TRUE(installEntry("/usr", folder.file("root").string()));
    const std::string usr = wholeFile(folder.file("root/usr/share/applications/" + entryName));
    EXPECT_EQ(usr, ConvertEntryInstaller::installedEntryText("corvella"));
    EXPECT_EQ(usr, withoutKey(withoutKey(ConvertEntryInstaller::entryText("corvella"), "TryExec"),
                              ArchiveDesktopEntry::writtenKey));
    EXPECT_NE(usr.find("\nExec=corvella --convert %U\n"), std::string::npos) << usr;
    EXPECT_NE(usr.find("\nName=Quick Convert\n"), std::string::npos) << usr;
    EXPECT_NE(usr.find("\nName[vi]=Chuyển đổi nhanh\n"), std::string::npos) << usr;
    EXPECT_EQ(usr.find("TryExec="), std::string::npos) << usr;
    EXPECT_EQ(usr.find(ArchiveDesktopEntry::writtenKey), std::string::npos)
        << "a copy of the system's entry in the user's folder would be taken for the program's own";

    // (A backslash is the one character CMake's install cannot put in a prefix.)
    const std::string odd = folder.file("a b\"d`e$f%g'h").string();
    ASSERT_TRUE(installEntry(odd, ""));
    const std::string oddEntry = wholeFile(odd + "/share/applications/" + entryName);
    EXPECT_EQ(oddEntry, ConvertEntryInstaller::installedEntryText(odd + "/bin/corvella"));
    EXPECT_NE(oddEntry.find("\nExec=/usr/bin/env \""), std::string::npos) << oddEntry;

    // Without a prefix: the one the build was configured with, below DESTDIR.
    ASSERT_TRUE(installEntry("", folder.file("staged").string()));
    const std::string configured = CORVELLA_CONFIGURED_PROGRAM;
    EXPECT_EQ(wholeFile(folder.file("staged").string() + CORVELLA_CONFIGURED_DATADIR + "/applications/" +
                        entryName),
              ConvertEntryInstaller::installedEntryText(configured == "/usr/bin/corvella" ? "corvella"
                                                                                         : configured));
}

// With the package's entry among the system's, the installed program writes none into the user's
// folder and takes out the copy it wrote there earlier, with the lines of the folder's MIME cache
// that name it; an entry of that name the user made stays, and so do its cache lines. A build run
// from elsewhere still gets its own entry.
TEST(ConvertEntryInstallTest, TheInstalledProgramKeepsNoConversionEntryInTheUsersFolder) {
    test::TemporaryDirectory folder;
    ASSERT_TRUE(installEntry("/usr", folder.file("root").string()));
    const fs::path program = folder.write("root/usr/bin/corvella", "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    test::ScopedEnvironment path{"PATH", folder.file("root/usr/bin").string() + ":/usr/bin:/bin"};
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", folder.file("data").string()};
    test::ScopedEnvironment dataDirs{"XDG_DATA_DIRS", folder.file("root/usr/share").string()};

    host::SimulatedHost& sim = test::simulatedHost();
    host::LinuxDefaultApplications applications;
    QuickConvertServices services = ServiceBundles::quickConvert(sim.host());
    QuickConvertServices system{services.mainQueue,    services.executor,  services.fileOperations,
                                services.childProcesses, services.workspace, applications,
                                services.paths,        services.log};

    const std::string userFile = "data/applications/" + entryName;
    const std::string cache = "data/applications/mimeinfo.cache";
    const std::string othersCache = "[MIME Cache]\nimage/png=viewer.desktop;" + entryName + ";\n";
    // As the version before wrote it for this program: the same words, and the program's mark.
    std::string earlierVersion = ConvertEntryInstaller::entryText(program.string());
    earlierVersion.replace(earlierVersion.find("Version=1.0"), 11, "Version=1.5");
    struct Case {
        const char* what;
        std::optional<std::string> earlier; // the user's entry before the start
        bool kept;
    };
    const Case cases[] = {
        {"none", std::nullopt, false},
        {"written by the program", ConvertEntryInstaller::entryText(program.string()), false},
        {"written by an earlier version", earlierVersion, false},
        {"the user's own", "[Desktop Entry]\nType=Application\nName=My converter\nExec=corvella --convert %F\n"
                           "MimeType=image/png;\n",
         true},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.file("data"));
        folder.write(cache, othersCache);
        if (c.earlier)
            folder.write(userFile, *c.earlier);
        sim.paths.executable = program;
        ConvertEntryInstaller::install(system);
        EXPECT_EQ(fs::exists(folder.file(userFile)), c.kept) << c.what;
        if (c.kept) {
            EXPECT_EQ(wholeFile(folder.file(userFile)), *c.earlier) << c.what;
        }
        EXPECT_EQ(wholeFile(folder.file(cache)), c.kept ? othersCache : "[MIME Cache]\nimage/png=viewer.desktop;\n")
            << c.what;
        EXPECT_FALSE(sim.log.contains(host::LogCategory::quickConvert, "couldn't")) << c.what;
    }

    // A build that runs from elsewhere keeps its entry, though the system has one.
    fs::remove_all(folder.file("data"));
    const fs::path build = folder.write("build/corvella", "#!/bin/sh\n");
    fs::permissions(build, fs::perms::owner_all);
    sim.paths.executable = build;
    ConvertEntryInstaller::install(system);
    EXPECT_EQ(wholeFile(folder.file(userFile)), ConvertEntryInstaller::entryText(build.string()));
    EXPECT_NE(wholeFile(folder.file(cache)).find("image/png=" + entryName + ";"), std::string::npos)
        << wholeFile(folder.file(cache));
}

} // namespace
} // namespace corvella
