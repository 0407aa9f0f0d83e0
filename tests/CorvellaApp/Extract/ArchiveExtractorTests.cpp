#include "CorvellaApp/Extract/ArchiveExtractor.h"
#include "CorvellaCore/Extract/ListingTotal.h"
#include "CorvellaCore/Extract/SevenZipDirectory.h"
#include "CorvellaCore/Extract/ZipDirectory.h"

#include "tests/support/ConfinedProgram.h"
#include "tests/support/SevenZipProgram.h"
#include "tests/support/ExtendedAttributeNames.h"
#include "tests/support/FileModes.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"
#include "tests/support/SpecialFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

using namespace std::string_literals;

using namespace corvella;
namespace fs = std::filesystem;
using Attempt = ExtractExpected<ArchiveExtractor::Result>;

namespace {

// What an extraction that should succeed placed; an empty result, and the test failing, otherwise.
ArchiveExtractor::Result placed(Attempt result) {
    if (result)
        return std::move(*result);
    ADD_FAILURE() << "extraction failed: " << static_cast<int>(result.kind()) << " " << result.text();
    return {};
}

// Why an extraction failed; none when it succeeded.
std::optional<ExtractFailure> failureIn(const Attempt& result) {
    if (result)
        return std::nullopt;
    return result.failure();
}

// A failure that 7-Zip or the archive itself is behind, not the destination or a stop.
bool reportedByTheProgram(const ExtractFailure& failure) {
    return failure.kind != ExtractFailure::Kind::cancelled &&
           failure.kind != ExtractFailure::Kind::cannotWrite;
}

std::string quoted(const fs::path& path) {
    std::string text = "'";
    for (char c : path.native())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

void shell(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// Writes a tar archive at `archive` with Python's tarfile, whatever names and links it holds:
// `entries` are calls of link(name, target) and file(name, data), one a line.
void writeTar(const fs::path& archive, const std::string& entries) {
    shell("python3 - <<'PY'\nimport tarfile, io\nt = tarfile.open('" + archive.native() +
          "', 'w')\n"
          "def link(name, target):\n    i = tarfile.TarInfo(name); i.type = tarfile.SYMTYPE; i.linkname = "
          "target; t.addfile(i)\n"
          "def file(name, data):\n    i = tarfile.TarInfo(name); i.size = len(data); t.addfile(i, "
          "io.BytesIO(data))\n" +
          entries + "t.close()\nPY");
}

void write(const fs::path& path, const std::string& contents) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every entry below `folder` (links not followed, `skipped` not entered) with its kind and, for
// files, contents.
std::map<std::string, std::string> listing(const fs::path& folder, const fs::path& skipped = {}) {
    std::map<std::string, std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path() == skipped) {
            it.disable_recursion_pending();
            continue;
        }
        const auto type = it->symlink_status().type();
        const std::string relative = it->path().lexically_relative(folder).native();
        if (type == fs::file_type::symlink)
            entries[relative] = "-> " + fs::read_symlink(it->path()).native();
        else if (type == fs::file_type::directory)
            entries[relative] = "/";
        else if (type == fs::file_type::regular)
            entries[relative] = read(it->path());
        else
            entries[relative] = "(no file)";
    }
    return entries;
}

// 7-Zip's own arguments in every launch of it so far, without bubblewrap's options in front where
// it ran confined, and without bubblewrap's check of whether it can confine at all.
std::vector<std::vector<std::string>> sevenZipRuns() {
    std::vector<std::vector<std::string>> runs;
    for (const auto& launch : test::simulatedHost().childProcesses.launches()) {
        if (launch.executable.filename() != "bwrap") {
            runs.push_back(launch.arguments);
            continue;
        }
        const auto& arguments = launch.arguments;
        const auto at = test::confinedProgramAt(arguments);
        if (at && std::ranges::count(SevenZip::programNames, fs::path(arguments[*at]).filename().native()))
            runs.emplace_back(arguments.begin() + static_cast<std::ptrdiff_t>(*at) + 1, arguments.end());
    }
    return runs;
}

bool hasStaging(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().native().starts_with(".Corvella-"))
            return true;
    }
    return false;
}

std::string bigEndian(std::uint32_t value, std::size_t bytes = 4) {
    std::string text;
    for (std::size_t i = bytes; i-- > 0;)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

// An AppleDouble companion holding Finder information and the given attributes in its ATTR block.
std::string appleDouble(const std::string& finderInfo,
                        const std::vector<std::pair<std::string, std::string>>& attributes) {
    const std::uint32_t entriesAt = 26 + 12;
    const std::uint32_t attrAt = entriesAt + 32 + 2;
    const auto aligned = [](std::size_t at) { return (at + 3) & ~std::size_t(3); };
    std::size_t valueAt = attrAt + 36;
    for (const auto& [name, value] : attributes)
        valueAt = aligned(valueAt + 11 + name.size() + 1);
    std::string block = "ATTR" + std::string(28, '\0') + "\0\0"s +
                        bigEndian(static_cast<std::uint32_t>(attributes.size()), 2);
    std::string values;
    for (const auto& [name, value] : attributes) {
        block += bigEndian(static_cast<std::uint32_t>(valueAt + values.size())) +
                 bigEndian(static_cast<std::uint32_t>(value.size())) + "\0\0"s +
                 static_cast<char>(name.size() + 1) + name + '\0';
        block.resize(aligned(attrAt + block.size()) - attrAt, '\0');
        values += value;
    }
    const std::string entry = finderInfo + "\0\0"s + block + values;
    return bigEndian(0x00051607) + bigEndian(0x00020000) + std::string(16, '\0') + "\0\1"s + bigEndian(9) +
           bigEndian(entriesAt) + bigEndian(static_cast<std::uint32_t>(entry.size())) + entry;
}

class ArchiveExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(source);
        fs::create_directories(destination);
        fs::create_directories(aside);
        write(outside / "victim", "");
        // Where "../../victim" printed by 7-Zip points from the staging folder.
        write(outside / "home" / "victim", "");
        write(outside / "keep.txt", "keep");
        outsideBefore = outsideView();
    }

    // Packs the contents of `source` with 7zz (`switches` such as "-tzip -pX").
    fs::path pack(const std::string& name, const std::string& switches = "") {
        const fs::path archive = destination / name;
        shell("cd " + quoted(source) + " && " + test::sevenZipCommand() + " a -bso0 -bsp0 -snl " + switches + " " + quoted(archive) +
              " . >/dev/null");
        return archive;
    }

    Attempt attempt(const fs::path& archive, std::optional<std::string> password = std::nullopt,
                    std::vector<std::string> languages = {"en"}) {
        return ArchiveExtractor::extract(
            test::extractServices(), archive, std::nullopt, {},
            [password](const SevenZipProcess::Reply& reply) { reply(password); }, {}, languages);
    }

    ArchiveExtractor::Result extract(const fs::path& archive,
                                     std::optional<std::string> password = std::nullopt,
                                     std::vector<std::string> languages = {"en"}) {
        return placed(attempt(archive, std::move(password), std::move(languages)));
    }

    ExtractFailure failureOf(const fs::path& archive, std::optional<std::string> password = std::nullopt) {
        const Attempt result = attempt(archive, std::move(password));
        if (!result)
            return result.failure();
        ADD_FAILURE() << "extraction succeeded: " << archive;
        return ExtractFailure::cannotWrite();
    }

    // Everything around the destination folder (the user's other files).
    std::map<std::string, std::string> outsideView() const { return listing(outside, destination); }

    void TearDown() override {
        // Nothing outside the destination changes, and no staging folder is ever left behind.
        EXPECT_TRUE(outsideView() == outsideBefore) << "something outside the destination changed";
        EXPECT_FALSE(hasStaging(destination));
    }

    test::TemporaryDirectory folder;
    fs::path outside = folder.path() / "outside";
    fs::path source = folder.path() / "source";
    fs::path aside = folder.path() / "aside";
    fs::path destination = outside / "home" / "Downloads";
    std::map<std::string, std::string> outsideBefore;
};

TEST_F(ArchiveExtractorTest, OneItemLandsBesideTheArchiveUnderAFreeName) {
    write(source / "a.txt", "from archive");
    const auto archive = pack("one.zip", "-tzip");
    write(destination / "a.txt", "already here");
    const auto result = extract(archive);
    EXPECT_EQ(result, (ArchiveExtractor::Result{destination / "a 2.txt", {archive}, false}));
    EXPECT_EQ(read(destination / "a.txt"), "already here");
    EXPECT_EQ(read(destination / "a 2.txt"), "from archive");
}

TEST_F(ArchiveExtractorTest, SeveralItemsGatherInAFolderNamedAfterTheArchive) {
    write(source / "x" / "inner.txt", "inner");
    write(source / "y", "why");
    const auto archive = pack("Pack.7z");
    fs::create_directory(destination / "Pack");
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "Pack 2");
    EXPECT_EQ(listing(destination / "Pack 2"),
              (std::map<std::string, std::string>{{"x", "/"}, {"x/inner.txt", "inner"}, {"y", "why"}}));
    EXPECT_TRUE(fs::is_empty(destination / "Pack"));
}

TEST_F(ArchiveExtractorTest, ASingleFolderMovesOutUnwrappedAndAnEmptyArchiveYieldsNothing) {
    write(source / "src" / "main.c", "int main;");
    const auto archive = pack("code.zip", "-tzip");
    shell("python3 -c \"import zipfile; zipfile.ZipFile('" + (destination / "empty.zip").native() +
          "','w').close()\"");
    EXPECT_EQ(extract(archive).item, destination / "src");
    EXPECT_EQ(read(destination / "src" / "main.c"), "int main;");
    const auto empty = extract(destination / "empty.zip");
    EXPECT_EQ(empty, (ArchiveExtractor::Result{std::nullopt, {destination / "empty.zip"}, false}));
}

TEST_F(ArchiveExtractorTest, CompressedTarsRunTwoProcessesJoinedByAPipe) {
    write(source / "d" / "one.txt", "1");
    write(source / "two.txt", "2");
    shell("cd " + quoted(source) + " && tar -czf " + quoted(destination / "data.tar.gz") +
          " d two.txt && tar -cJf " + quoted(destination / "data.tar.xz") +
          " d two.txt && tar -cf - two.txt | gzip > " + quoted(destination / "notes.txt.gz"));
    for (const char* name : {"data.tar.gz", "data.tar.xz"}) {
        const std::size_t before = sevenZipRuns().size();
        const auto result = extract(destination / name);
        const auto runs = sevenZipRuns();
        ASSERT_EQ(runs.size(), before + 2) << name;
        // Both stages start at once, in either order: one streams out, the other reads it in.
        EXPECT_EQ((std::multiset<std::string>{runs[before][1], runs[before + 1][1]}),
                  (std::multiset<std::string>{"-si", "-so"}));
        EXPECT_EQ(listing(*result.item),
                  (std::map<std::string, std::string>{{"d", "/"}, {"d/one.txt", "1"}, {"two.txt", "2"}}));
        fs::remove_all(*result.item);
    }
    const std::size_t before = sevenZipRuns().size();
    const auto plain = extract(destination / "notes.txt.gz");
    ASSERT_EQ(sevenZipRuns().size(), before + 1);
    EXPECT_EQ(sevenZipRuns()[before][7], "-tgzip");
    EXPECT_TRUE(plain.item.has_value());
}

TEST_F(ArchiveExtractorTest, RawSplitSetsExtractFromAnyPart) {
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) % 251);
    write(source / "big.bin", big);
    write(source / "small.txt", "s");
    const auto archive = pack("disk.7z", "-mx0 -v100k");
    ASSERT_TRUE(fs::exists(destination / "disk.7z.003"));
    ASSERT_FALSE(fs::exists(destination / "disk.7z.004"));
    const auto result = extract(destination / "disk.7z.002");
    EXPECT_EQ(result.parts, (std::vector<fs::path>{destination / "disk.7z.001", destination / "disk.7z.002",
                                                   destination / "disk.7z.003"}));
    EXPECT_EQ(result.item, destination / "disk");
    EXPECT_EQ(read(destination / "disk" / "big.bin"), big);
    EXPECT_EQ(sevenZipRuns().back()[7], "-t7z.split");

    // Without its middle part the set is a failure, and nothing is left behind. 7-Zip does not
    // name the missing part of a raw split set: it sees the joined parts as a cut archive that
    // cannot be opened ("Cannot open the file as [7z] archive", "Unexpected end of archive"),
    // which is damage.
    fs::rename(destination / "disk.7z.002", aside / "disk.7z.002");
    EXPECT_EQ(failureOf(destination / "disk.7z.001"), ExtractFailure::damaged());
}

TEST_F(ArchiveExtractorTest, SplitZipSetsExtractFromAnyPartAndNameAMissingOne) {
    std::string big(300000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) % 251);
    write(source / "big.bin", big);
    write(source / "small.txt", "s");
    shell("cd " + quoted(source) + " && zip -q -0 -s 100k " + quoted(destination / "set.zip") +
          " big.bin small.txt");
    ASSERT_TRUE(fs::exists(destination / "set.z02"));
    ASSERT_FALSE(fs::exists(destination / "set.z04"));
    const auto result = extract(destination / "set.z01");
    std::vector<fs::path> parts{destination / "set.zip"};
    for (int number = 1; fs::exists(destination / ("set.z0" + std::to_string(number))); ++number)
        parts.push_back(destination / ("set.z0" + std::to_string(number)));
    EXPECT_EQ(result.parts, parts);
    EXPECT_EQ(result.item, destination / "set");
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(read(destination / "set" / "big.bin"), big);
    EXPECT_EQ(read(destination / "set" / "small.txt"), "s");
    fs::remove_all(destination / "set");

    // Here 7-Zip names the volume it misses.
    fs::rename(destination / "set.z02", aside / "set.z02");
    EXPECT_EQ(failureOf(destination / "set.zip"), ExtractFailure::missingPart("set.z02"));
}

TEST_F(ArchiveExtractorTest, AnArchivePathHoldingSeparatorsAndMarkerWordsIsNotReadAsAMessage) {
    // 7-Zip repeats the archive's path in its error text; split at " : " it would read as a
    // wrong password, and the queue would ask for one again and again.
    std::string data(300000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 7919) % 251);
    write(source / "data.bin", data);
    const std::string whole = read(pack("whole.7z", "-mx0"));
    const fs::path folder = destination / "Wrong password : here";
    write(folder / "No space left : cut.7z", whole.substr(0, whole.size() / 2));
    EXPECT_EQ(failureOf(folder / "No space left : cut.7z"), ExtractFailure::damaged());
    EXPECT_FALSE(hasStaging(folder));
}

TEST_F(ArchiveExtractorTest, PasswordsRightWrongAndDeclined) {
    write(source / "secret.txt", "secret");
    write(source / "other.txt", "other");
    const auto hidden = pack("hidden.7z", "-pgood -mhe=on");
    const auto open7z = pack("open.7z", "-pgood");
    const auto zip = pack("locked.zip", "-tzip -pgood");
    for (const auto& archive : {hidden, open7z, zip}) {
        EXPECT_EQ(failureOf(archive, "bad"), ExtractFailure::wrongPassword()) << archive;
        EXPECT_EQ(failureOf(archive, std::nullopt), ExtractFailure::cancelled()) << archive;
        EXPECT_TRUE(reportedByTheProgram(failureOf(archive, "line\nbreak"))) << archive;
        const auto result = extract(archive, "good");
        ASSERT_TRUE(result.item);
        EXPECT_EQ(read(*result.item / "secret.txt"), "secret");
        fs::remove_all(*result.item);
    }
}

TEST_F(ArchiveExtractorTest, HostileEntriesStayInsideTheDestination) {
    const fs::path archive = destination / "hostile.tar";
    writeTar(
        archive,
        "link('../../victim', '../../../x')\nlink('sub/deep', '../../x')\nfile('../../up.txt', b'up')\n"
        "file('/abs.txt', b'abs')\nfile('sub/file', b'f')\nlink('good', 'sub/file')\nlink('etc', '/etc')\n"
        "link('broken', 'missing')\nlink('../../keep.txt', 'gone')\n");
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "hostile");
    EXPECT_FALSE(result.damaged);
    // Every link but "good" was left out, by 7-Zip or by the tidying, and the result says so.
    EXPECT_EQ(result.linksLeftOut, 5u);
    EXPECT_EQ(
        listing(*result.item),
        (std::map<std::string, std::string>{
            {"abs.txt", "abs"}, {"good", "-> sub/file"}, {"sub", "/"}, {"sub/file", "f"}, {"up.txt", "up"}}));
}

TEST_F(ArchiveExtractorTest, AppleDoublesMergeIntoTheirCompanionsAndNeverBeyond) {
    // An AppleDouble file with Finder information and one attribute in its ATTR block.
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const std::string finder = "TEXTabcd" + std::string(24, '\0');
    const std::string name = "com.example.tag";
    std::string attr = "ATTR" + be32(0) + be32(0) + be32(0) + be32(0) + std::string(12, '\0') + "\0\0\0\1"s;
    const std::uint32_t entriesAt = 26 + 12;
    const std::uint32_t attrAt = entriesAt + 32 + 2;
    const std::uint32_t valueAt = attrAt + 36 + 12 + static_cast<std::uint32_t>(name.size()) + 1 + 8;
    attr += be32(valueAt) + be32(3) + "\0\0"s + char(name.size() + 1) + name + '\0';
    while ((attrAt + attr.size()) % 4)
        attr += '\0';
    attr.resize(valueAt - attrAt, '\0');
    attr += "red";
    const std::string entry = finder + "\0\0"s + attr;
    const std::string appleDouble = be32(0x00051607) + be32(0x00020000) + std::string(16, '\0') + "\0\1"s +
                                    be32(9) + be32(entriesAt) +
                                    be32(static_cast<std::uint32_t>(entry.size())) + entry;
    write(source / "photo.jpg", "jpeg");
    write(source / "._photo.jpg", appleDouble);
    write(source / "._notes", appleDouble);
    write(source / "._..", appleDouble);
    const auto archive = pack("mac.zip", "-tzip");
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "photo.jpg");
    auto& attributes = test::simulatedHost().extendedAttributes;
    EXPECT_EQ(
        attributes.attributes(destination / "photo.jpg"),
        (std::map<std::string, std::string>{{"com.apple.FinderInfo", finder}, {"com.example.tag", "red"}}));
    EXPECT_TRUE(attributes.attributes(destination).empty());
    EXPECT_TRUE(attributes.attributes(destination.parent_path()).empty());
    EXPECT_FALSE(fs::exists(destination / "._photo.jpg"));
    EXPECT_FALSE(fs::exists(destination / "._notes"));

    // Where the file system keeps no attributes, the item still comes out whole and its companions
    // still go.
    attributes.unsupported = true;
    fs::remove(destination / "photo.jpg");
    const auto bare = extract(archive);
    ASSERT_EQ(bare.item, destination / "photo.jpg");
    EXPECT_EQ(read(*bare.item), "jpeg");
    EXPECT_FALSE(fs::exists(destination / "._photo.jpg"));
    EXPECT_FALSE(fs::exists(destination / "._notes"));
}

TEST_F(ArchiveExtractorTest, AttributeNamesChosenByTheArchiveStayInTheUserNamespace) {
    auto& attributes = test::simulatedHost().extendedAttributes;
    attributes.onFileSystem = true;
    if (!attributes.setValue(aside, "probe", "1"))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // An access list that would give the user "nobody" read and write access, and attributes only
    // root may write, beside a name the program reads itself.
    const auto entry = [](int tag, int permissions, std::uint32_t id) {
        return std::string{char(tag), char(tag >> 8), char(permissions), '\0'} +
               std::string{char(id), char(id >> 8), char(id >> 16), char(id >> 24)};
    };
    const std::string openToNobody = "\x02\0\0\0"s + entry(0x01, 6, ~0u) + entry(0x02, 6, 65534) +
                                     entry(0x04, 4, ~0u) + entry(0x10, 6, ~0u) + entry(0x20, 0, ~0u);
    write(source / "report.txt", "report");
    write(source / "._report.txt",
          appleDouble("TEXTabcd" + std::string(24, '\0'), {{"system.posix_acl_access", openToNobody},
                                                           {"trusted.overlay.opaque", "y"},
                                                           {"security.capability", "cap"},
                                                           {"com.apple.quarantine", "0081;archive"}}));
    const auto archive = pack("acl.zip", "-tzip");
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "report.txt");
    EXPECT_EQ(test::linuxAttributeNames(*result.item),
              (std::set<std::string>{"user.com.apple.FinderInfo", "user.system.posix_acl_access",
                                     "user.trusted.overlay.opaque", "user.security.capability",
                                     "user.com.apple.quarantine"}));
    EXPECT_LT(::lgetxattr(result.item->c_str(), "system.posix_acl_access", nullptr, 0), 0);
    // The program's own names read back as they were written.
    EXPECT_EQ(attributes.value(*result.item, "com.apple.quarantine", false), "0081;archive");
}

// A browser marks a download with the address it came from and the page that linked it; every
// extracted item carries them, as it carries a quarantine marker the archive came with.
TEST_F(ArchiveExtractorTest, TheArchivesOriginMarksGoOnEverythingButLinksAndTheGatheringFolder) {
    write(source / "dir" / "file.txt", "f");
    write(source / "top.txt", "t");
    fs::create_symlink("top.txt", source / "link");
    const auto archive = pack("q.7z");
    auto& attributes = test::simulatedHost().extendedAttributes;
    ASSERT_TRUE(attributes.setValue(archive, "xdg.origin.url", "https://example.org/q.7z"));
    ASSERT_TRUE(attributes.setValue(archive, "xdg.referrer.url", "https://example.org/"));
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "q");
    for (const char* path : {"dir", "dir/file.txt", "top.txt"}) {
        EXPECT_EQ(attributes.value(destination / "q" / path, "xdg.origin.url", false), "https://example.org/q.7z")
            << path;
        EXPECT_EQ(attributes.value(destination / "q" / path, "xdg.referrer.url", false), "https://example.org/")
            << path;
    }
    EXPECT_TRUE(attributes.attributes(destination / "q" / "link").empty());
    EXPECT_TRUE(attributes.attributes(destination / "q").empty());

    // The archive's marks stand over those an AppleDouble companion carries under the same names,
    // and stay on items whose legacy names are recovered after they were marked.
    fs::remove_all(source);
    write(source / "Caf\x82" / "R\x82sum\x82.txt", "r");
    write(source / "top.txt", "t");
    write(source / "._top.txt",
          appleDouble("TEXTabcd" + std::string(24, '\0'),
                      {{"com.apple.quarantine", "0081;companion"}, {"xdg.origin.url", "https://elsewhere/"},
                       {"com.example.tag", "red"}}));
    const fs::path legacy = destination / "legacy.zip";
    shell("cd " + quoted(source) + " && zip -q -r " + quoted(legacy) + " .");
    ASSERT_TRUE(attributes.setValue(legacy, "com.apple.quarantine", "0081;origin"));
    ASSERT_TRUE(attributes.setValue(legacy, "xdg.origin.url", "https://example.org/legacy.zip"));
    const auto legacyResult = extract(legacy);
    ASSERT_EQ(legacyResult.item, destination / "legacy");
    for (const char* path : {"Caf\u00E9", "Caf\u00E9/R\u00E9sum\u00E9.txt", "top.txt"}) {
        EXPECT_EQ(attributes.value(destination / "legacy" / path, "com.apple.quarantine", false), "0081;origin")
            << path;
        EXPECT_EQ(attributes.value(destination / "legacy" / path, "xdg.origin.url", false),
                  "https://example.org/legacy.zip")
            << path;
    }
    EXPECT_EQ(attributes.value(destination / "legacy" / "top.txt", "com.example.tag", false), "red");
    EXPECT_FALSE(fs::exists(destination / "legacy" / "._top.txt"));
}

// The marking is shared out among threads: a folder's items in parts, and each folder as soon as
// the one above it has been listed. Nothing may fall between the parts or the levels.
TEST_F(ArchiveExtractorTest, EveryItemOfALargeFolderAndOfADeepTreeIsMarked) {
    for (int i = 0; i < 300; ++i)
        write(source / "many" / ("item " + std::to_string(i)), "");
    fs::path deep = source;
    for (int depth = 1; depth <= 8; ++depth) {
        deep /= "level " + std::to_string(depth);
        write(deep / "file", "");
    }
    const auto archive = pack("wide and deep.7z");
    auto& attributes = test::simulatedHost().extendedAttributes;
    ASSERT_TRUE(attributes.setValue(archive, "xdg.origin.url", "https://example.org/a.7z"));
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "wide and deep");
    std::size_t items = 0;
    for (const auto& entry : fs::recursive_directory_iterator(*result.item)) {
        ++items;
        EXPECT_EQ(attributes.value(entry.path(), "xdg.origin.url", false), "https://example.org/a.7z")
            << entry.path();
    }
    EXPECT_EQ(items, 1u + 300u + 8u * 2u);
}

TEST_F(ArchiveExtractorTest, LegacyZipNamesAreRecoveredInnerEntriesFirst) {
    struct Case {
        std::string folder, file, folderBytes, fileBytes;
        std::vector<std::string> languages;
    };
    const Case cases[] = {
        // Shift_JIS: 資料/テスト.txt
        {"\u8CC7\u6599",
         "\u30C6\u30B9\u30C8.txt",
         "\x8E\x91\x97\xBF",
         "\x83\x65\x83\x58\x83\x67.txt",
         {"ja"}},
        // Code page 866: Отчет/Привет.txt
        {"\u041E\u0442\u0447\u0435\u0442",
         "\u041F\u0440\u0438\u0432\u0435\u0442.txt",
         "\x8E\xE2\xE7\xA5\xE2",
         "\x8F\xE0\xA8\xA2\xA5\xE2.txt",
         {"ru"}},
        // Code page 437 itself: Café/Résumé.txt
        {"Caf\u00E9", "R\u00E9sum\u00E9.txt", "Caf\x82", "R\x82sum\x82.txt", {"en"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(source);
        write(source / c.folderBytes / c.fileBytes, "content");
        write(source / "plain.txt", "p");
        const fs::path archive = destination / "legacy.zip";
        fs::remove(archive);
        shell("cd " + quoted(source) + " && zip -q -r " + quoted(archive) + " .");
        const auto result = extract(archive, std::nullopt, c.languages);
        ASSERT_EQ(result.item, destination / "legacy") << c.file;
        EXPECT_EQ(listing(destination / "legacy"),
                  (std::map<std::string, std::string>{
                      {c.folder, "/"}, {c.folder + "/" + c.file, "content"}, {"plain.txt", "p"}}))
            << c.file;
        fs::remove_all(destination / "legacy");
    }
}

TEST_F(ArchiveExtractorTest, NamesAZipArchiveDeclaresUnicodeKeepTheirSpelling) {
    // Read as code page 437, the Shift_JIS bytes of "\u8CC7\u6599/\u30C6\u30B9\u30C8.txt" spell
    // "\u00C4\u00E6\u00F9\u2510/\u00E2e\u00E2X\u00E2g.txt": where the archive declares its names UTF-8
    // (as 7-Zip does), that is what they are, and no code page is looked for, in Japanese or any
    // other.
    const std::string folderName = "\u00C4\u00E6\u00F9\u2510";
    const std::string fileName = "\u00E2e\u00E2X\u00E2g.txt";
    write(source / folderName / fileName, "c");
    write(source / "plain.txt", "p");
    const auto archive = pack("declared.zip", "-tzip");
    for (const std::vector<std::string>& languages : {std::vector<std::string>{"ja"}, {"en"}}) {
        const auto result = extract(archive, std::nullopt, languages);
        ASSERT_EQ(result.item, destination / "declared") << languages.front();
        EXPECT_EQ(listing(destination / "declared"),
                  (std::map<std::string, std::string>{
                      {folderName, "/"}, {folderName + "/" + fileName, "c"}, {"plain.txt", "p"}}))
            << languages.front();
        fs::remove_all(destination / "declared");
    }
}

TEST_F(ArchiveExtractorTest, LegacyNamedLinksAndCompanionsThatGoLeaveTheRestRecovered) {
    // Code page 866: a folder and a file, the file's AppleDouble companion and a link that leads
    // nowhere, all named in it. The companion and the link go; what stays is recovered.
    const std::string report = "\x8E\xE2\xE7\xA5\xE2";        // Отчет
    const std::string hello = "\x8F\xE0\xA8\xA2\xA5\xE2.txt"; // Привет.txt
    write(source / report / hello, "content");
    write(source / report / ("._" + hello), "not much of a companion");
    fs::create_symlink("nowhere", source / report / "\x91\xE1\xEB\xAB\xAA\xA0"); // Ссылка
    const fs::path archive = destination / "legacy.zip";
    shell("cd " + quoted(source) + " && zip -q -r -y " + quoted(archive) + " .");
    const auto result = extract(archive, std::nullopt, {"ru"});
    ASSERT_EQ(result.item, destination / "\u041E\u0442\u0447\u0435\u0442");
    EXPECT_EQ(result.linksLeftOut, 1u);
    EXPECT_EQ(listing(*result.item),
              (std::map<std::string, std::string>{{"\u041F\u0440\u0438\u0432\u0435\u0442.txt", "content"}}));
}

TEST_F(ArchiveExtractorTest, LegacyZipNamesAreRecoveredAtEveryDepthBesidePlainNames) {
    // Shift_JIS names under plain folders and plain names under Shift_JIS folders, several levels
    // deep: every legacy name is recovered, every plain one stays, and an occupied name is kept.
    const std::string data = "\x8E\x91\x97\xBF";         // 資料
    const std::string test = "\x83\x65\x83\x58\x83\x67"; // テスト
    write(source / "docs" / data / "inner" / (test + ".txt"), "deep");
    write(source / "docs" / (test + ".txt"), "shallow");
    write(source / data / "plain.txt", "p");
    write(source / data / "notes" / (test + ".txt"), "notes");
    // Already holds the recovered name of its legacy sibling, which therefore keeps its bytes.
    write(source / "taken" / (test + ".txt"), "legacy");
    write(source / "taken" / "\u30C6\u30B9\u30C8.txt", "utf-8");
    const fs::path archive = destination / "depths.zip";
    shell("cd " + quoted(source) + " && zip -q -r " + quoted(archive) + " .");
    const auto result = extract(archive, std::nullopt, {"ja"});
    ASSERT_EQ(result.item, destination / "depths");
    const std::string recoveredData = "\u8CC7\u6599";
    const std::string recoveredTest = "\u30C6\u30B9\u30C8";
    EXPECT_EQ(listing(destination / "depths"),
              (std::map<std::string, std::string>{
                  {"docs", "/"},
                  {"docs/" + recoveredData, "/"},
                  {"docs/" + recoveredData + "/inner", "/"},
                  {"docs/" + recoveredData + "/inner/" + recoveredTest + ".txt", "deep"},
                  {"docs/" + recoveredTest + ".txt", "shallow"},
                  {recoveredData, "/"},
                  {recoveredData + "/plain.txt", "p"},
                  {recoveredData + "/notes", "/"},
                  {recoveredData + "/notes/" + recoveredTest + ".txt", "notes"},
                  {"taken", "/"},
                  {"taken/" + test + ".txt", "legacy"},
                  {"taken/" + recoveredTest + ".txt", "utf-8"},
              }));
}

// A stored ZIP of a.txt (long) and b.txt with `comment` (at most 65535 bytes) as its archive
// comment, and a byte of a.txt's data flipped so that 7-Zip reports a CRC failure and exits with
// status 2.
fs::path damagedZipWithComment(const fs::path& source, const fs::path& archive, const std::string& comment) {
    write(source / "a.txt", std::string(5000, 'a'));
    write(source / "b.txt", "b");
    fs::remove(archive);
    shell("cd " + quoted(source) + " && zip -q -0 " + quoted(archive) + " a.txt b.txt");
    std::string bytes = read(archive);
    // The local header (30 bytes) and the name "a.txt" come before a.txt's data.
    bytes[30 + 5 + 100] = static_cast<char>(bytes[30 + 5 + 100] ^ 0x55);
    // The end record, 22 bytes without a comment, closes the file; its last field is the
    // comment's length, and the comment follows it.
    const std::size_t end = bytes.size() - 22;
    EXPECT_EQ(bytes.substr(end, 4), "PK\x05\x06");
    bytes[end + 20] = static_cast<char>(comment.size() & 0xFF);
    bytes[end + 21] = static_cast<char>(comment.size() >> 8);
    write(archive, bytes + comment);
    return archive;
}

TEST_F(ArchiveExtractorTest, AnArchiveCommentIsNeverReadAsSevenZipsOwnWords) {
    // 7-Zip prints the comment among its messages. A progress-like line with a long run after it
    // once overflowed the stack; marker words in it once turned a damaged archive into a wrong
    // password although no password was ever asked for.
    const std::string comments[] = {
        "note\n  5% - " + std::string(60000, 'A'),
        "  5% 1 - " + std::string(60000, ' ') + "x",
        "note\nERROR: Wrong password : a.txt\nCannot open encrypted archive. Wrong password?",
        "\b\b\b\bERROR: Wrong password\r\n",
    };
    for (const std::string& comment : comments) {
        const auto archive = damagedZipWithComment(source, destination / "commented.zip", comment);
        const auto result = extract(archive);
        EXPECT_TRUE(result.damaged) << comment.substr(0, 40);
        ASSERT_EQ(result.item, destination / "commented") << comment.substr(0, 40);
        EXPECT_EQ(read(destination / "commented" / "b.txt"), "b");
        fs::remove_all(destination / "commented");
    }
}

TEST_F(ArchiveExtractorTest, AnArchiveNameWithLineBreaksOrBrokenTextIsNotReadAsAMessage) {
    // 7-Zip prints the archive's path with its carriage returns, U+0085 and undecodable bytes as
    // they are, and a line feed as "_"; the words after them must not read as a wrong password.
    const std::string names[] = {
        "x\nERROR: Wrong password.zip",     "w\rERROR: Wrong password.zip",
        "z\u0085ERROR: Wrong password.zip", "y\xFF ERROR: Wrong password : q.zip",
        "b\bERROR: Wrong password.zip",
    };
    const auto damaged = damagedZipWithComment(source, aside / "damaged.zip", "");
    for (const std::string& name : names) {
        const fs::path archive = destination / name;
        fs::copy_file(damaged, archive);
        const auto result = extract(archive);
        EXPECT_TRUE(result.damaged) << name;
        ASSERT_TRUE(result.item) << name;
        fs::remove_all(*result.item);
        // Not an archive at all: 7-Zip names the path in its header lines.
        write(archive, "PK\x03\x04" + std::string(40, '\0'));
        EXPECT_EQ(failureOf(archive), ExtractFailure::notAnArchive()) << name;
        fs::remove(archive);
    }
}

TEST_F(ArchiveExtractorTest, ARefusedLinksPlaceholderGoesWhateverItsNameAndTargetHold) {
    const fs::path archive = destination / "links.tar";
    writeTar(archive,
             // The target holds " : ": the placeholder is "p", not "p : ../../q".
             "link('p', '../../q : r')\n"
             // The name holds " : ".
             "link('s : t', '../../u')\n"
             // An empty file of the archive whose name is a shorter reading of a refused link's line:
             // which of the two is the placeholder cannot be told, so neither goes.
             "file('m', b'')\nlink('m : n', '../../o')\n"
             "file('keep.txt', b'k')\n");
    const auto result = extract(archive);
    ASSERT_EQ(result.item, destination / "links");
    EXPECT_EQ(listing(*result.item),
              (std::map<std::string, std::string>{{"keep.txt", "k"}, {"m", ""}, {"m : n", ""}}));
}

TEST_F(ArchiveExtractorTest, EarlyFailuresCreateNothing) {
    write(destination / "Movie.part2.rar", "Rar!\x1A\x07\x01\x00 rest");
    write(destination / "text.zip", "just text");
    write(source / "a.txt", "a");
    const auto archive = pack("fine.zip", "-tzip");
    EXPECT_EQ(failureOf(destination / "Movie.part2.rar"), ExtractFailure::missingPart("Movie.part1.rar"));
    EXPECT_EQ(failureOf(destination / "text.zip"), ExtractFailure::notAnArchive());
    test::simulatedHost().fileOperations.readOnly = true;
    EXPECT_EQ(failureOf(archive), ExtractFailure::cannotWrite());
    test::simulatedHost().fileOperations.readOnly = false;
    EXPECT_EQ(listing(destination).size(), 3u);
}

// Whatever the user hands over, the call ends at once: only regular files are read, a link to one
// counts as the file, and what is no file is named in the failure before anything reads it.
TEST_F(ArchiveExtractorTest, WhatIsNoFileFailsAtOnceWithoutWaitingOnIt) {
    write(source / "a.txt", "from archive");
    pack("good.zip", "-tzip");
    write(source / "b.bin", std::to_string(std::rand()) + std::string(3000, 'b'));
    pack("set.7z", "-v1k -mx0");
    ASSERT_TRUE(fs::exists(destination / "set.7z.003"));
    fs::remove(destination / "set.7z.002");
    ASSERT_TRUE(test::makeFifo(destination / "set.7z.002"));
    ASSERT_TRUE(test::makeFifo(destination / "fifo.zip"));
    fs::create_directory(destination / "folder.zip");
    ASSERT_TRUE(test::makeSocket(destination / "socket.zip"));
    fs::create_symlink("/dev/null", destination / "device.zip");
    fs::create_symlink("good.zip", destination / "link.zip");
    write(destination / "empty.zip", "");
    ASSERT_TRUE(test::makeSparse(destination / "sparse.zip", std::uintmax_t(10) << 30));

    const std::pair<const char*, ExtractFailure> cases[] = {
        {"fifo.zip", ExtractFailure::notAFile("fifo.zip")},
        {"folder.zip", ExtractFailure::notAFile("folder.zip")},
        {"socket.zip", ExtractFailure::notAFile("socket.zip")},
        {"device.zip", ExtractFailure::notAFile("device.zip")},
        // Any part of a set, not only the one 7-Zip is given.
        {"set.7z.001", ExtractFailure::notAFile("set.7z.002")},
        {"empty.zip", ExtractFailure::notAnArchive()},
        {"sparse.zip", ExtractFailure::notAnArchive()},
    };
    const std::vector<fs::path> fifos{destination / "fifo.zip", destination / "set.7z.002"};
    for (const auto& [name, failure] : cases) {
        SCOPED_TRACE(name);
        const bool inTime = test::endsWithin(
            std::chrono::seconds(20),
            [&, name = name, failure = failure] { EXPECT_EQ(failureOf(destination / name), failure); },
            fifos);
        EXPECT_TRUE(inTime) << "the extraction waited on what is no file";
    }
    EXPECT_TRUE(sevenZipRuns().empty()) << "7-Zip was started";
    EXPECT_EQ(extract(destination / "link.zip").item, destination / "a.txt");
    EXPECT_EQ(read(destination / "a.txt"), "from archive");
}

// An archive, or any part of a set, that the user may not read is named with the cause, before
// 7-Zip starts and before anything is made: not as a file that is no archive.
TEST_F(ArchiveExtractorTest, APartTheUserMayNotReadIsNamedWithTheCause) {
    write(source / "a.txt", "a");
    pack("locked.zip", "-tzip");
    write(source / "b.bin", std::to_string(std::rand()) + std::string(3000, 'b'));
    pack("set.7z", "-v1k -mx0");
    ASSERT_TRUE(fs::exists(destination / "set.7z.003"));
    fs::permissions(destination / "locked.zip", fs::perms::none);
    fs::permissions(destination / "set.7z.002", fs::perms::none);
    const auto before = listing(destination);
    {
        const test::ScopedPermissionChecks checks;
        if (!checks.binding())
            GTEST_SKIP() << "permissions cannot be made to bind this superuser";
        EXPECT_EQ(failureOf(destination / "locked.zip"), ExtractFailure::notPermitted("locked.zip"));
        EXPECT_EQ(failureOf(destination / "set.7z.003"), ExtractFailure::notPermitted("set.7z.002"));
    }
    EXPECT_TRUE(sevenZipRuns().empty()) << "7-Zip was started";
    EXPECT_EQ(listing(destination).size(), before.size());
    fs::permissions(destination / "locked.zip", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(destination / "set.7z.002", fs::perms::owner_read | fs::perms::owner_write);
}

// A file that is not there is named as such; only a set that lacks one of its parts says so.
TEST_F(ArchiveExtractorTest, AMissingFileIsNotAMissingPart) {
    write(destination / "Movie.part2.rar", "Rar!\x1A\x07\x01\x00 rest");
    EXPECT_EQ(failureOf(destination / "nonexistent.zip"), ExtractFailure::missingFile("nonexistent.zip"));
    EXPECT_EQ(failureOf(destination / "nonexistent.part1.rar"),
              ExtractFailure::missingFile("nonexistent.part1.rar"));
    fs::create_symlink("gone.7z", destination / "dangling.7z");
    EXPECT_EQ(failureOf(destination / "dangling.7z"), ExtractFailure::missingFile("dangling.7z"));
    EXPECT_EQ(failureOf(destination / "Movie.part2.rar"), ExtractFailure::missingPart("Movie.part1.rar"));
    fs::remove(destination / "dangling.7z");
}

// 7-Zip reads the parts that were opened and checked, not whatever holds their names by the time
// it starts: removed, the archive is missing, never an empty success; replaced, the checked one is
// still the one extracted where 7-Zip runs confined.
TEST_F(ArchiveExtractorTest, AnArchiveRemovedOrReplacedAsSevenZipStartsIsNeverAnEmptySuccess) {
    write(source / "a.txt", "checked");
    const fs::path archive = pack("race.zip", "-tzip");
    write(source / "a.txt", "swapped in");
    const fs::path other = pack("other.zip", "-tzip");
    auto& processes = test::simulatedHost().childProcesses;
    const auto extracting = [](const host::ProcessLaunch& launch) {
        return std::any_of(launch.arguments.begin(), launch.arguments.end(),
                           [](const std::string& argument) { return argument.ends_with("race.zip"); });
    };
    processes.beforeLaunch([&](const host::ProcessLaunch& launch) {
        if (extracting(launch))
            fs::remove(archive);
    });
    EXPECT_EQ(failureOf(archive), ExtractFailure::missingFile("race.zip"));
    EXPECT_FALSE(fs::exists(destination / "a.txt"));

    write(source / "a.txt", "checked");
    pack("race.zip", "-tzip");
    bool confined = false;
    processes.beforeLaunch([&](const host::ProcessLaunch& launch) {
        if (!extracting(launch))
            return;
        confined = launch.executable.filename() == "bwrap";
        fs::rename(archive, aside / "race.zip");
        fs::rename(other, archive);
    });
    const auto result = extract(archive);
    processes.beforeLaunch({});
    ASSERT_EQ(result.item, destination / "a.txt");
    if (confined) {
        EXPECT_EQ(read(destination / "a.txt"), "checked");
    }
    fs::remove(destination / "a.txt");
    fs::remove(archive);
}

// A 7-Zip that ends well having written nothing of an archive that lists entries has not
// extracted it.
TEST_F(ArchiveExtractorTest, NothingWrittenFromAnArchiveThatListsEntriesIsAFailure) {
    write(source / "a.txt", "a");
    write(source / "b.txt", "b");
    const fs::path archive = pack("listed.zip", "-tzip");
    const test::TemporaryDirectory tools;
    std::ofstream(tools.path() / "7zz") << "#!/bin/sh\nexit 0\n";
    fs::permissions(tools.path() / "7zz", fs::perms::owner_all);
    test::simulatedHost().childProcesses.placeExecutable("7zz", tools.path() / "7zz");
    EXPECT_EQ(failureOf(archive), ExtractFailure::damaged());
    EXPECT_FALSE(fs::exists(destination / "listed"));
    // An archive that lists nothing is empty, not damaged.
    shell("python3 -c \"import zipfile; zipfile.ZipFile('" + (destination / "empty.zip").native() +
          "','w').close()\"");
    EXPECT_EQ(extract(destination / "empty.zip").item, std::nullopt);
}

// What the extraction leaves out on purpose is not missing: an archive that holds nothing else is
// empty, whatever its directory counts.
TEST_F(ArchiveExtractorTest, AnArchiveOfOnlyWhatIsLeftOutIsEmptyNotDamaged) {
    write(source / "__MACOSX" / "._a.txt", "fork");
    write(source / ".DS_Store", "attributes");
    for (const char* name : {"mac.zip", "mac.7z"}) {
        SCOPED_TRACE(name);
        const fs::path archive = pack(name, std::string(name).ends_with(".zip") ? "-tzip" : "-t7z");
        const auto result = attempt(archive);
        ASSERT_TRUE(result) << result.text();
        EXPECT_EQ(placed(result), (ArchiveExtractor::Result{std::nullopt, {archive}, false}));
    }
    // Beside a file that is placed, they stay out as before.
    write(source / "kept.txt", "kept");
    EXPECT_EQ(extract(pack("mixed.zip", "-tzip")).item, destination / "kept.txt");
}

// 7-Zip calls a 7z whose start header fails its checksum no archive at all; the checksums read
// here say which archives are damaged 7z archives.
TEST_F(ArchiveExtractorTest, ASevenZipArchiveWhoseHeadersFailTheirChecksumsIsDamaged) {
    write(source / "a.txt", "a");
    write(source / "b.txt", "b");
    const std::string good = read(pack("good.7z"));
    const struct {
        const char* name;
        std::size_t at;
    } cases[] = {
        {"start.7z", 12},             // the start header's first byte, under its checksum
        {"startsum.7z", 8},           // the start header's checksum itself
        {"header.7z", good.size() - 2}, // the header at the end
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        std::string bytes = good;
        bytes[test.at] = static_cast<char>(bytes[test.at] ^ 0x40);
        write(destination / test.name, bytes);
        EXPECT_EQ(failureOf(destination / test.name), ExtractFailure::damaged());
    }
}

TEST_F(ArchiveExtractorTest, LateFailuresRemoveTheStagingFolder) {
    write(source / "a.txt", std::string(200000, 'a'));
    write(source / "b.txt", "b");
    const auto archive = pack("good.zip", "-tzip");
    // Damaged: a byte of the first entry's data flipped.
    std::string bytes = read(archive);
    const auto damagedArchive = destination / "damaged.zip";
    bytes[200] = static_cast<char>(bytes[200] ^ 0x55);
    write(damagedArchive, bytes);
    write(source / "c.bin", std::string(300000, 'c') + std::to_string(std::rand()));
    const std::string whole = read(pack("whole.7z", "-mx0"));
    write(destination / "cut.7z", whole.substr(0, whole.size() / 2));

    const auto damaged = extract(damagedArchive);
    EXPECT_TRUE(damaged.damaged);
    ASSERT_TRUE(damaged.item);
    EXPECT_EQ(read(*damaged.item / "b.txt"), "b");

    // Cut in half, a 7z archive is damaged, as a cut zip or tar archive is: not "not an archive".
    EXPECT_EQ(failureOf(destination / "cut.7z"), ExtractFailure::damaged());

    auto& host = test::simulatedHost();
    host.fileOperations.moveError = EIO;
    EXPECT_EQ(failureOf(archive).kind, ExtractFailure::Kind::other);
    host.fileOperations.moveError = 0;

    host.childProcesses.failLaunchesWith(ENOEXEC);
    const ExtractFailure unstarted = failureOf(archive);
    EXPECT_EQ(unstarted.kind, ExtractFailure::Kind::other);
    // Why 7-Zip could not start is what the user reads, and what the log says.
    EXPECT_FALSE(unstarted.text.empty());
    EXPECT_TRUE(host.log.contains(host::LogCategory::extract, "extraction failed: " + unstarted.text));
    host.childProcesses.failLaunchesWith(0);

    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(failureIn(ArchiveExtractor::extract(test::extractServices(), archive, std::nullopt, {}, {},
                                                  stop.get_token(), std::vector<std::string>{})),
              ExtractFailure::cancelled())
        << "not cancelled";
}

} // namespace

namespace {

// Archives with a directory of entries are measured before anything is written, against the
// space above the volume's reserve; the rest are not.
TEST_F(ArchiveExtractorTest, ContentsLargerThanTheFreeSpaceFailAtOnceWhereTheListingIsCheap) {
    write(source / "big.txt", std::string(5000, 'x'));
    write(source / "small.txt", "s");
    const auto zip = pack("big.zip", "-tzip");
    const auto sevenZip = pack("big.7z");
    const auto encrypted = pack("secret.7z", "-pabc -mhe=on");
    shell("cd " + quoted(source) + " && tar czf " + quoted(destination / "big.tgz") + " big.txt small.txt");
    auto& files = test::simulatedHost().fileOperations;
    // A small volume, which keeps its last tenth free: 1000 bytes.
    files.volumeSize = 10000;

    // At the reserve nothing starts, not even 7-Zip's listing.
    files.freeSpace = 1000;
    for (const auto& archive : {zip, destination / "big.tgz"})
        EXPECT_EQ(failureOf(archive), ExtractFailure::noSpace()) << archive;
    EXPECT_TRUE(sevenZipRuns().empty());

    // The 5001 bytes listed would leave less than the reserve.
    files.freeSpace = 6000;
    for (const auto& archive : {zip, sevenZip})
        EXPECT_EQ(failureOf(archive), ExtractFailure::noSpace()) << archive;
    EXPECT_FALSE(fs::exists(destination / "big"));
    // A stream would be read whole to be measured, and a directory behind a password cannot be
    // listed without one: both go ahead as before.
    EXPECT_EQ(extract(destination / "big.tgz").item, destination / "big");
    EXPECT_EQ(extract(encrypted, "abc").item, destination / "secret");

    files.freeSpace = 6001;
    EXPECT_EQ(extract(zip).item, destination / "big 2");
    EXPECT_EQ(read(destination / "big 2" / "big.txt"), std::string(5000, 'x'));
    EXPECT_EQ(extract(sevenZip).item, destination / "big 3");

    // A single ZIP or 7z file is measured from its own directory, with no listing run; only the
    // encrypted directory was left to 7-Zip's listing.
    std::size_t listings = 0;
    for (const auto& run : sevenZipRuns())
        listings += !run.empty() && run.front() == "l";
    EXPECT_EQ(listings, 1u);
}

// The sizes read from an archive's own directory are the ones 7-Zip's listing adds up, whatever
// the method, the solid blocks, the filters or the header's packing, and its entries, folders
// among them, the ones the listing names.
TEST_F(ArchiveExtractorTest, TheArchivesDirectoryGivesTheSizeSevenZipLists) {
    write(source / "text.txt", std::string(70000, 't'));
    write(source / "empty", "");
    write(source / "folder" / "inner.bin", std::to_string(std::rand()) + std::string(3000, 'i'));
    fs::create_directories(source / "empty folder");
    // An executable, which 7-Zip packs behind a branch filter.
    fs::copy_file("/bin/true", source / "program");
    const auto reader = [](const fs::path& path) {
        return [path](std::uint64_t offset, std::size_t length) {
            std::ifstream file(path, std::ios::binary);
            std::string bytes(length, '\0');
            file.seekg(static_cast<std::streamoff>(offset));
            file.read(bytes.data(), static_cast<std::streamsize>(length));
            bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
            return std::optional<std::string>(bytes);
        };
    };
    const std::pair<const char*, const char*> cases[] = {
        {"packed.7z", ""},           {"plain-header.7z", "-mhc=off"},
        {"blocks.7z", "-ms=off"},    {"ppmd.7z", "-m0=PPMd"},
        {"stored.7z", "-mx0"},       {"entries-locked.7z", "-pX"},
        {"plain.zip", "-tzip"},      {"stored.zip", "-tzip -mx0"},
        {"locked.zip", "-tzip -pX"}, {"utf8.zip", "-tzip -mx1 -mcu"},
    };
    for (const auto& [name, switches] : cases) {
        const fs::path archive = pack(name, switches);
        const fs::path listed = destination / (std::string(name) + ".txt");
        shell(test::sevenZipCommand() + " l -slt -pX " + quoted(archive) + " > " + quoted(listed));
        ListingTotal total;
        std::ifstream lines(listed);
        for (std::string line; std::getline(lines, line);)
            total.addLine(line);
        fs::remove(listed);
        const auto size = fs::file_size(archive);
        const auto read = fs::path(name).extension() == ".zip"
                              ? ZipDirectory::contents(size, reader(archive))
                              : SevenZipDirectory::contents(size, reader(archive));
        ASSERT_TRUE(total.total()) << name;
        ASSERT_TRUE(read) << name;
        EXPECT_EQ(read->size, total.total()) << name;
        EXPECT_EQ(read->entries, total.entries()) << name;
        EXPECT_EQ(total.entries(), 6u) << name;
    }
}

} // namespace

namespace {

// A run that was killed leaves its staging folder; the next run in that folder removes it, but
// never one that a run still holds, one that is not ours, or what a link named like one points to.
TEST_F(ArchiveExtractorTest, StagingFoldersLeftByAKilledRunGoAtTheNextRun) {
    auto& files = test::simulatedHost().fileOperations;
    const fs::path left = destination / ".Corvella-0A1B2C3D-4E5F-6789-ABCD-EF0123456789";
    const fs::path held = destination / ".Corvella-11111111-2222-3333-4444-555555555555";
    const fs::path linked = destination / ".Corvella-AAAAAAAA-2222-3333-4444-555555555555";
    write(left / "half.txt", "half");
    write(held / "busy.txt", "busy");
    write(destination / ".Corvella-notes" / "mine.txt", "mine");
    write(aside / "kept.txt", "kept");
    fs::create_directory_symlink(aside, linked);
    const auto lock = files.lockFolder(held);
    ASSERT_TRUE(lock);

    write(source / "a.txt", "a");
    EXPECT_EQ(extract(pack("a.zip", "-tzip")).item, destination / "a.txt");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(read(held / "busy.txt"), "busy");
    EXPECT_EQ(read(destination / ".Corvella-notes" / "mine.txt"), "mine");
    EXPECT_EQ(read(aside / "kept.txt"), "kept");
    EXPECT_TRUE(fs::is_symlink(linked));
    // What the test made itself goes, so the fixture's own check of the folder holds.
    fs::remove_all(held);
    fs::remove(linked);
    fs::remove_all(destination / ".Corvella-notes");
}

} // namespace

namespace {

// Set, in the run of a test inside a mount namespace of its own, to the small volume mounted there.
constexpr const char* smallVolumeVariable = "CORVELLA_TEST_SMALL_VOLUME";

// Whether any process still runs with `text` in its command line.
bool anyProcessMentions(const std::string& text) {
    std::error_code error;
    for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
        const std::string pid = it->path().filename().native();
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (read(it->path() / "cmdline").find(text) != std::string::npos)
            return true;
    }
    return false;
}

// Archives that list no size fill the volume they go to only down to its reserve: 7-Zip is stopped,
// its whole sandbox with it, the staging folder goes, and nothing else is touched. On a 64 MiB
// tmpfs of the test's own, in a mount namespace of its own (the test runs itself again there).
TEST_F(ArchiveExtractorTest, ArchivesThatListNoSizeStopBeforeTheVolumesReserve) {
    const char* mounted = std::getenv(smallVolumeVariable);
    if (!mounted) {
        const fs::path volume = folder.path() / "volume";
        fs::create_directory(volume);
        const std::string mount = "mount -t tmpfs -o size=64m tmpfs " + quoted(volume);
        if (std::system(("unshare -rm sh -c " + quoted(fs::path(mount)) + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "this system gives the test no mount namespace of its own";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path program = fs::read_symlink("/proc/self/exe");
        const fs::path log = folder.path() / "inner.log";
        const std::string command =
            std::string(smallVolumeVariable) + "=" + quoted(volume) + " unshare -rm sh -c " +
            quoted(fs::path(mount + " && exec \"$0\" --gtest_filter=" + test->test_suite_name() + "." +
                            test->name())) +
            " " + quoted(program) + " >" + quoted(log) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read(log);
        EXPECT_NE(read(log).find("[  PASSED  ] 1 test"), std::string::npos) << read(log);
        return;
    }
    const fs::path volume = mounted;
    auto& files = test::simulatedHost().fileOperations;
    // The small volume's own figures, not the roomy ones tests see by default.
    files.freeSpace = -1;
    files.volumeSize = -1;
    const auto capacity = files.volumeSpace(volume).value_or(host::VolumeSpace{}).capacity;
    ASSERT_EQ(capacity, 64 << 20);

    // Made here, on the test's own disk: 128 MiB of zeros in a gzip stream and in a compressed tar,
    // neither of which lists its size.
    shell("head -c 128M /dev/zero | gzip -1 > " + quoted(destination / "zeros.gz"));
    shell("python3 - " + quoted(destination / "zeros.tar.gz") +
          " <<'PY'\nimport sys, tarfile\nclass Zeros:\n    def __init__(self, n): self.n = n\n"
          "    def read(self, size=-1):\n        size = self.n if size < 0 else min(size, self.n)\n"
          "        self.n -= size\n        return bytes(size)\n"
          "with tarfile.open(sys.argv[1], 'w:gz', compresslevel=1) as t:\n"
          "    i = tarfile.TarInfo('zeros.bin'); i.size = 128 << 20; t.addfile(i, Zeros(i.size))\nPY");

    // Half the volume is kept, looked at every 5 ms, so that the test runs fast and holds on a busy
    // machine; the rule itself is ExtractReserve's, tested on its own.
    const ArchiveExtractor::SpaceRule rule{[](std::int64_t size) { return size / 2; },
                                           std::chrono::milliseconds(5)};
    const std::int64_t reserve = capacity / 2;
    for (const char* name : {"zeros.gz", "zeros.tar.gz"}) {
        SCOPED_TRACE(name);
        std::atomic<bool> running = true;
        std::atomic<std::int64_t> lowest = capacity;
        std::thread sampler([&] {
            while (running) {
                if (const auto space = files.volumeSpace(volume); space && space->available < lowest)
                    lowest = space->available;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        const std::optional<ExtractFailure> failure =
            failureIn(ArchiveExtractor::extract(test::extractServices(), destination / name, volume, {}, {},
                                                {}, std::vector<std::string>{}, rule));
        running = false;
        sampler.join();
        EXPECT_EQ(failure, ExtractFailure::noSpace());
        // Half the reserve is left as allowance for a busy machine: the volume was never full.
        EXPECT_GE(lowest, reserve / 2) << "the volume went down to " << lowest << " bytes free";
        EXPECT_TRUE(fs::is_empty(volume)) << "the staging folder stayed";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (anyProcessMentions((volume / ".Corvella-").native()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(anyProcessMentions((volume / ".Corvella-").native())) << "7-Zip still runs";
    }

    // The volume's own rule keeps a tenth of this small volume, and takes archives above it.
    write(source / "a.txt", "fits");
    const auto small = pack("small.zip", "-tzip");
    const auto fitted = placed(ArchiveExtractor::extract(test::extractServices(), small, volume, {}, {}, {},
                                                         std::vector<std::string>{}));
    EXPECT_EQ(fitted.item, volume / "a.txt");
    fs::remove(volume / "a.txt");
    // Below it, an archive fails at once, before 7-Zip starts.
    shell("head -c 59M /dev/zero > " + quoted(volume / "ballast"));
    const std::size_t runs = sevenZipRuns().size();
    EXPECT_EQ(failureIn(ArchiveExtractor::extract(test::extractServices(), small, volume, {}, {}, {},
                                                  std::vector<std::string>{})),
              ExtractFailure::noSpace())
        << "extracted below the reserve";
    EXPECT_EQ(sevenZipRuns().size(), runs);
    EXPECT_EQ(listing(volume).size(), 1u);
}

} // namespace

namespace {

// Many empty files take the entries (inodes) of a volume long before its space. Those an archive's
// directory lists are weighed against the free entries before anything is written; where nothing
// lists them, 7-Zip is stopped before the volume's reserve of entries goes. On a tmpfs of 2000
// entries and 64 MiB, in a mount namespace of its own (the test runs itself again there).
TEST_F(ArchiveExtractorTest, ManyEmptyFilesStopBeforeTheVolumesEntriesRunOut) {
    const char* mounted = std::getenv(smallVolumeVariable);
    if (!mounted) {
        const fs::path volume = folder.path() / "volume";
        fs::create_directory(volume);
        const std::string mount = "mount -t tmpfs -o size=64m,nr_inodes=2000 tmpfs " + quoted(volume);
        if (std::system(("unshare -rm sh -c " + quoted(fs::path(mount)) + " >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "this system gives the test no mount namespace of its own";
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const fs::path program = fs::read_symlink("/proc/self/exe");
        const fs::path log = folder.path() / "inner.log";
        const std::string command =
            std::string(smallVolumeVariable) + "=" + quoted(volume) + " unshare -rm sh -c " +
            quoted(fs::path(mount + " && exec \"$0\" --gtest_filter=" + test->test_suite_name() + "." +
                            test->name())) +
            " " + quoted(program) + " >" + quoted(log) + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << read(log);
        EXPECT_NE(read(log).find("[  PASSED  ] 1 test"), std::string::npos) << read(log);
        return;
    }
    const fs::path volume = mounted;
    auto& files = test::simulatedHost().fileOperations;
    // The small volume's own figures, not the roomy ones tests see by default.
    files.freeSpace = -1;
    files.volumeSize = -1;
    files.freeEntries = -1;
    files.entryCount = -1;
    const auto space = files.volumeSpace(volume).value_or(host::VolumeSpace{});
    ASSERT_EQ(space.entryCapacity, std::optional<std::int64_t>(2000));
    const std::int64_t reserve = ExtractReserve::forEntries(2000);

    // Made here, on the test's own disk: 3000 empty files, in a ZIP and a 7z archive, whose
    // directories count them, and in a compressed tar, which nothing counts before it is read.
    for (int i = 0; i < 3000; ++i)
        write(source / ("empty-" + std::to_string(i)), "");
    const auto zip = pack("empty.zip", "-tzip");
    const auto sevenZip = pack("empty.7z");
    shell("cd " + quoted(source) + " && tar czf " + quoted(destination / "empty.tgz") + " .");
    fs::remove_all(source);
    write(source / "a.txt", "fits");
    const auto small = pack("small.zip", "-tzip");

    const std::size_t runs = sevenZipRuns().size();
    for (const auto& archive : {zip, sevenZip}) {
        SCOPED_TRACE(archive.filename().native());
        EXPECT_EQ(failureIn(ArchiveExtractor::extract(test::extractServices(), archive, volume, {}, {}, {},
                                                      std::vector<std::string>{})),
                  ExtractFailure::noSpace())
            << "extracted past the volume's entries";
        EXPECT_TRUE(fs::is_empty(volume));
    }
    EXPECT_EQ(sevenZipRuns().size(), runs) << "7-Zip was started";

    // Looked at every 5 ms, so that the test holds on a busy machine.
    const ArchiveExtractor::SpaceRule rule{&ExtractReserve::forVolume, std::chrono::milliseconds(5)};
    std::atomic<bool> running = true;
    std::atomic<std::int64_t> lowest = 2000;
    std::thread sampler([&] {
        while (running) {
            if (const auto now = files.volumeSpace(volume);
                now && now->availableEntries && *now->availableEntries < lowest)
                lowest = *now->availableEntries;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const std::optional<ExtractFailure> failure =
        failureIn(ArchiveExtractor::extract(test::extractServices(), destination / "empty.tgz", volume, {},
                                            {}, {}, std::vector<std::string>{}, rule));
    running = false;
    sampler.join();
    EXPECT_EQ(failure, ExtractFailure::noSpace());
    // Half the reserve is left as allowance for a busy machine: the entries never ran out.
    EXPECT_GE(lowest, reserve / 2) << "the volume went down to " << lowest << " free entries";
    EXPECT_TRUE(fs::is_empty(volume)) << "the staging folder stayed";

    // What fits above the reserve is extracted as ever.
    EXPECT_EQ(placed(ArchiveExtractor::extract(test::extractServices(), small, volume, {}, {}, {},
                                               std::vector<std::string>{}))
                  .item,
              volume / "a.txt");
}

} // namespace
