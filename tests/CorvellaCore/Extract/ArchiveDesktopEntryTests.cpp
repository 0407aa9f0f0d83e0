#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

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

// The installed entry is the one the program writes, starting the program where the install put
// it, whatever the prefix: /usr/local, or one whose path the Exec line must escape.
TEST(ArchiveDesktopEntryTest, TheInstalledEntryIsTheEntryTheProgramWritesForTheInstalledProgram) {
    EXPECT_EQ(wholeFile(CORVELLA_PACKAGED_DESKTOP_ENTRY), ArchiveDesktopEntry::text(CORVELLA_INSTALLED_PROGRAM));
    const std::string oddFolder = CORVELLA_ODD_PREFIX_FOLDER;
    const std::string oddProgram = wholeFile(oddFolder + "/program");
    ASSERT_NE(oddProgram.find_first_of("\\\"`$%"), std::string::npos);
    EXPECT_EQ(wholeFile(oddFolder + "/corvella.desktop"), ArchiveDesktopEntry::text(oddProgram));
}

} // namespace
