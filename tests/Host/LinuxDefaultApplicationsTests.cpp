#include "Host/Linux/LinuxDefaultApplications.h"

#include "CorvellaCore/Domain/Error.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

    void install(const std::string& desktopId) const {
        folder.write("share/applications/" + desktopId, "[Desktop Entry]\nType=Application\nName=X\nExec=x\n");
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
    folder.write("config/test-mimeapps.list", "[Default Applications]\napplication/x-7z-compressed=desk.desktop\n");

    host::LinuxDefaultApplications applications;
    EXPECT_EQ(applications.defaultApplication("application/zip"), "user.desktop");
    EXPECT_EQ(applications.defaultApplication("application/x-7z-compressed"), "desk.desktop");
    EXPECT_EQ(applications.defaultApplication("application/x-tar"), "vendor.desktop");
    EXPECT_EQ(applications.defaultApplication("application/gzip"), "system.desktop");
    EXPECT_EQ(applications.defaultApplication("application/vnd.rar"), std::nullopt);
}

TEST_F(LinuxDefaultApplicationsTest, SettingADefaultKeepsTheUsersOtherChoices) {
    install("corvella.desktop");
    install("ed.desktop");
    folder.write("config/mimeapps.list", "[Added Associations]\ntext/plain=ed.desktop;\n\n"
                                         "[Default Applications]\ntext/plain=ed.desktop\n");
    host::LinuxDefaultApplications applications;
    applications.setDefaultApplication("application/zip", "corvella.desktop");
    EXPECT_EQ(applications.defaultApplication("application/zip"), "corvella.desktop");
    EXPECT_EQ(applications.defaultApplication("text/plain"), "ed.desktop");
    EXPECT_EQ(contents(folder.file("config/mimeapps.list")),
              "[Added Associations]\ntext/plain=ed.desktop;\n\n"
              "[Default Applications]\ntext/plain=ed.desktop\napplication/zip=corvella.desktop\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("config/.mimeapps.list.new")));
}

TEST_F(LinuxDefaultApplicationsTest, SettingMakesTheUsersFileWhenThereIsNone) {
    host::LinuxDefaultApplications applications;
    applications.setDefaultApplication("application/zip", "corvella.desktop");
    EXPECT_EQ(contents(folder.file("config/mimeapps.list")),
              "[Default Applications]\napplication/zip=corvella.desktop\n");
    // Not installed: not the default yet.
    EXPECT_EQ(applications.defaultApplication("application/zip"), std::nullopt);
}

TEST_F(LinuxDefaultApplicationsTest, DesktopEntriesAreWrittenOnlyWhenTheyDiffer) {
    host::LinuxDefaultApplications applications;
    const auto entry = folder.file("data/applications/corvella.desktop");
    EXPECT_TRUE(applications.installDesktopEntry("corvella.desktop", "one\n"));
    EXPECT_EQ(contents(entry), "one\n");
    const auto written = std::filesystem::last_write_time(entry);
    std::filesystem::last_write_time(entry, written - std::chrono::hours(1));
    EXPECT_FALSE(applications.installDesktopEntry("corvella.desktop", "one\n"));
    EXPECT_EQ(std::filesystem::last_write_time(entry), written - std::chrono::hours(1));
    EXPECT_TRUE(applications.installDesktopEntry("corvella.desktop", "two\n"));
    EXPECT_EQ(contents(entry), "two\n");
    EXPECT_THROW(applications.installDesktopEntry("../evil.desktop", "x"), Error);
}

TEST_F(LinuxDefaultApplicationsTest, AConfigurationFolderThatCannotBeMadeIsAnError) {
    // A file where the folder belongs stops every user, root included.
    folder.write("config", "not a folder");
    host::LinuxDefaultApplications applications;
    EXPECT_THROW(applications.setDefaultApplication("application/zip", "corvella.desktop"), Error);
    EXPECT_EQ(contents(folder.file("config")), "not a folder");
}

} // namespace
