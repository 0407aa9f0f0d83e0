#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"

#include <gtest/gtest.h>

#include "tests/support/InstallComponent.h"
#include "tests/support/TemporaryDirectory.h"


#include <fstream>
#include <iterator>
#include <set>
#include <vector>

using namespace corvella;

namespace {

TEST(ArchiveDesktopEntryTest, ExecArgumentsAreQuotedTwice) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/corvella", R"("/usr/bin/corvella")"},
        {"/home/a b/corvella", R"("/home/a b/corvella")"},
        {R"(/x/"q"$`)", R"("/x/\\"q\\"\\$\\`")"},
        {R"(/x\y)", R"("/x\\\\y")"},
        {"/x/100%", R"("/x/100%%")"},
    };
    for (const auto& [argument, quoted] : cases)
        EXPECT_EQ(ArchiveDesktopEntry::quoteExecArgument(argument), quoted) << argument;
}

TEST(ArchiveDesktopEntryTest, EntryOpensFilesWithTheProgramForEveryClaimedType) {
    const std::string text = ArchiveDesktopEntry::text("/opt/c/corvella");
    EXPECT_NE(text.find("\nExec=\"/opt/c/corvella\" %F\n"), std::string::npos);
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    // The program's icon, installed into the icon theme under this name.
    EXPECT_NE(text.find("\nIcon=corvella\n"), std::string::npos);
    // It says what it opens: the window, and the archives handed to it.
    EXPECT_NE(text.find("\nComment=Open Corvella's window, or extract the archives opened with it"),
              std::string::npos);
    EXPECT_NE(text.find("\nComment[vi]=Mở cửa sổ của Corvella"), std::string::npos);
    const auto start = text.find("\nMimeType=");
    ASSERT_NE(start, std::string::npos);
    const auto end = text.find('\n', start + 1);
    const std::string list = text.substr(start + 10, end - start - 10);
    std::set<std::string> listed;
    for (std::size_t at = 0; at < list.size();) {
        const auto next = list.find(';', at);
        ASSERT_NE(next, std::string::npos) << "every type ends in ';'";
        listed.insert(list.substr(at, next - at));
        at = next + 1;
    }
    EXPECT_EQ(listed.size(), ArchiveDesktopEntry::mimeTypes.size()) << "no duplicates";
    for (const char* type : {"application/zip", "application/x-7z-compressed", "application/vnd.rar",
                             "application/x-tar", "application/x-compressed-tar", "application/gzip"})
        EXPECT_TRUE(listed.contains(type)) << type;
}

TEST(ArchiveDesktopEntryTest, RarTypesAreLeftOutWhereNothingOpensRar) {
    const auto all = ArchiveDesktopEntry::claimedTypes(true);
    const auto withoutRar = ArchiveDesktopEntry::claimedTypes(false);
    EXPECT_EQ(all.size(), ArchiveDesktopEntry::mimeTypes.size());
    EXPECT_EQ(withoutRar.size(), all.size() - ArchiveDesktopEntry::rarMimeTypes.size());
    for (const std::string& type : withoutRar)
        EXPECT_EQ(type.find("rar"), std::string::npos) << type;
    const std::string text = ArchiveDesktopEntry::text("/usr/bin/corvella", false);
    EXPECT_EQ(text.find("rar"), std::string::npos);
    EXPECT_NE(text.find("MimeType=application/zip;"), std::string::npos);
}

} // namespace

namespace {

std::string wholeFile(const std::string& path) {
    std::ifstream file(path);
    EXPECT_TRUE(file) << path;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Installs the desktop entry alone (its install component) from this build, with `--prefix prefix`
// unless it is empty and with DESTDIR set to `destdir` unless that is empty; whether cmake ran well.
bool installEntry(const std::string& prefix, const std::string& destdir) {
    return test::installComponent(CORVELLA_CMAKE, CORVELLA_BUILD_FOLDER, "desktop-entry", prefix, destdir);
}

// `cmake --install` writes the entry the program writes for itself, starting the program where this
// install puts it: under the prefix the install is given (one whose path the Exec line must escape
// too), not the one the build was configured with, and by its bare name in the system's /usr/bin.
TEST(ArchiveDesktopEntryTest, TheInstalledEntryStartsTheProgramWhereTheInstallPutsIt) {
    test::TemporaryDirectory folder;
    // (A backslash is the one character CMake's install cannot put in a prefix.)
    const std::string odd = folder.file("a b\"d`e$f%g'h").string();
    ASSERT_TRUE(installEntry(odd, ""));
    EXPECT_EQ(wholeFile(odd + "/share/applications/corvella.desktop"),
              ArchiveDesktopEntry::installedText(odd + "/bin/corvella"));

    ASSERT_TRUE(installEntry("/usr", folder.file("root").string()));
    EXPECT_EQ(wholeFile(folder.file("root").string() + "/usr/share/applications/corvella.desktop"),
              ArchiveDesktopEntry::installedText("corvella"));
    const std::string usr =
        wholeFile(folder.file("root").string() + "/usr/share/applications/corvella.desktop");
    EXPECT_NE(usr.find("\nExec=\"corvella\" %F\n"), std::string::npos) << usr;

    // Without a prefix: the one the build was configured with, below DESTDIR.
    ASSERT_TRUE(installEntry("", folder.file("staged").string()));
    const std::string configured = CORVELLA_CONFIGURED_PROGRAM;
    EXPECT_EQ(
        wholeFile(folder.file("staged").string() + CORVELLA_CONFIGURED_DATADIR +
                  "/applications/corvella.desktop"),
        ArchiveDesktopEntry::installedText(configured == "/usr/bin/corvella" ? "corvella" : configured));
}

} // namespace
