/*
 * Checks how one scanner finds large files, moves chosen finds to the trash and lists items that
 * arrived long ago. Tests that depend on links, inodes, allocated blocks or real trashing work on
 * a temporary folder through the Linux file tree, while those that need exact sizes, dates or
 * thousands of items script a tree in memory. A scan yields entries, which carry the size, date
 * and inode that a later move to the trash compares with the disk. Tests therefore record entries
 * first, change the files next and ask for the move last.
 */
#include "CorvellaApp/Cleanup/LargeFiles/LargeFileScanner.h"

#include "CorvellaApp/Shell/AppLocale.h"
#include "Host/Linux/Files/LinuxFileTree.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedFileTree.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;

// The scanned folder is temp/root and the data home is temp/data, side by side, so a scan of
// root() does not come across the trash that moveToTrash fills.
class LargeFileScannerTest : public ::testing::Test {
protected:
    fs::path make(const std::string& relative, std::size_t bytes) {
        return temp.write("root/" + relative, std::string(bytes, 'x'));
    }
    fs::path root() const { return temp.path() / "root"; }
    std::string at(const std::string& relative) const { return (root() / relative).string(); }

    test::TemporaryDirectory temp;
    // Must stay declared after temp: members are initialised in declaration order and this one
    // reads temp.path().
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", (temp.path() / "data").string()};
    host::LinuxFileTree files;
    // A default-constructed token has no stop source behind it, so scans given this one run to
    // their end.
    std::stop_token notCancelled;
};

TEST_F(LargeFileScannerTest, FindsBySizeSkippingHiddenItemsPackagesAndLinks) {
    make("big.bin", 16384);
    // The threshold is what the file system really allocated, not the 8192 bytes written, because
    // the scanner compares allocated sizes. The assertion below stops the test where small.bin
    // would take as much room and the cases could not tell the two apart.
    const std::int64_t exact = files.allocatedSize(make("sub/exact.bin", 8192));
    ASSERT_LT(files.allocatedSize(make("small.bin", 4096)), exact);
    make(".hidden.bin", 16384);
    make(".cache/inner.bin", 16384);
    make("X.app/Contents/huge.bin", 65536);
    fs::create_symlink(root() / "big.bin", root() / "link.bin");

    const struct {
        bool includeHidden;
        std::int64_t minimum;
        std::set<std::string> found;
        // Items looked at, whatever their size: it stays 5 for the minimums 0, exact and exact +
        // 1. Including hidden items adds three, .hidden.bin, .cache and .cache/inner.bin, so a
        // folder counts as an item too.
        std::int64_t counted;
    } cases[] = {
        {false, exact, {"big.bin", "sub/exact.bin"}, 5},
        {true, exact, {"big.bin", "sub/exact.bin", ".hidden.bin", ".cache/inner.bin"}, 8},
        {false, 0, {"big.bin", "sub/exact.bin", "small.bin"}, 5},
        {false, exact + 1, {"big.bin"}, 5},
    };
    LargeFileScanner scanner(files);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.includeHidden) + " " + std::to_string(c.minimum));
        const auto outcome = scanner.scan(root().string(), c.minimum, c.includeHidden, notCancelled, {});
        std::set<std::string> found;
        std::int64_t matched = 0;
        for (const auto& e : outcome.entries) {
            found.insert(fs::relative(e.path, root()).string());
            matched += e.sizeBytes;
            EXPECT_EQ(e.sizeBytes, files.allocatedSize(e.path));
        }
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(outcome.scannedFiles, c.counted);
        // The sum over the entries equals matchedBytes only because these few finds stay below the
        // limit on entries; the next test shows the two drifting apart.
        EXPECT_EQ(outcome.matchedBytes, matched);
        EXPECT_EQ(outcome.errorMessage, std::nullopt);
        // The comparison is strict, so entries of equal size may stand in either order here.
        EXPECT_TRUE(std::is_sorted(outcome.entries.begin(), outcome.entries.end(),
                                   [](const auto& a, const auto& b) { return a.sizeBytes > b.sizeBytes; }));
    }
    // A folder that cannot be opened gives an error message along with empty results, which sets
    // it apart from a folder where nothing matched.
    const auto missing = scanner.scan(at("nothing"), 0, false, notCancelled, {});
    EXPECT_EQ(missing, (LargeFileScanner::Outcome{{}, 0, 0, "Could not open that folder."}));
}

TEST_F(LargeFileScannerTest, KeepsTheFiveHundredLargestInWalkOrderAndCountsAll) {
    test::ScriptedFileTree tree;
    std::int64_t total = 0;
    for (int i = 0; i < 600; ++i) {
        // Gives 200 files of each size, so the limit of 500 keeps every 3000- and 2000-byte file
        // and has to choose among the 1000-byte ones.
        const std::int64_t size = 1000 + (i % 3) * 1000; // 1000, 2000, 3000, ...
        tree.addFile("/t/f" + std::to_string(i), size);
        total += size;
    }
    const auto outcome = LargeFileScanner(tree).scan("/t", 0, false, notCancelled, {});
    ASSERT_EQ(outcome.entries.size(), 500u);
    // The total covers all 600 matches, including the 100 that were dropped from the entries.
    EXPECT_EQ(outcome.matchedBytes, total);
    EXPECT_EQ(outcome.scannedFiles, 600);
    // Equal sizes keep walk order. Places 0 to 199 hold the 3000-byte files f2, f5 and so on, 200
    // to 399 the 2000-byte ones from f1, and 400 to 499 the 1000-byte ones from f0. The last is
    // the hundredth of these, 3 * 99 = 297.
    EXPECT_EQ(outcome.entries[0].path, "/t/f2");
    EXPECT_EQ(outcome.entries[1].path, "/t/f5");
    EXPECT_EQ(outcome.entries[200].path, "/t/f1");
    EXPECT_EQ(outcome.entries[400].path, "/t/f0");
    EXPECT_EQ(outcome.entries[499].path, "/t/f297") << "the 1000-byte files in walk order, cut at 500";
}

TEST_F(LargeFileScannerTest, ReportsProgressEveryFourThousandItemsAndStopsWhenCancelled) {
    test::ScriptedFileTree tree;
    // One file more than two full steps of 4000, so the final count shows that the walk goes on
    // after the last report.
    for (int i = 0; i < 8001; ++i)
        tree.addFile("/t/d" + std::to_string(i / 1000) + "/f" + std::to_string(i), 1);
    std::vector<LargeFileScanner::Progress> seen;
    const auto outcome =
        LargeFileScanner(tree).scan("/t", 0, false, notCancelled, [&](const auto& p) { seen.push_back(p); });
    // A report names the folder being walked: the 4000th file is f3999, and 3999 / 1000 puts it in
    // d3; the 8000th, f7999, lies in d7.
    EXPECT_EQ(seen, (std::vector<LargeFileScanner::Progress>{{4000, "/t/d3"}, {8000, "/t/d7"}}));
    EXPECT_EQ(outcome.scannedFiles, 8001);

    std::stop_source cancel;
    // The first report requests the stop, and the scan ends at that same item. What was found so
    // far is kept, still cut to 500 entries, and cancelling is not an error.
    const auto stopped = LargeFileScanner(tree).scan("/t", 0, false, cancel.get_token(),
                                                     [&](const auto&) { cancel.request_stop(); });
    EXPECT_EQ(stopped.scannedFiles, 4000);
    EXPECT_EQ(stopped.entries.size(), 500u);
    EXPECT_EQ(stopped.errorMessage, std::nullopt);
}

TEST_F(LargeFileScannerTest, NeverOffersWhatLiesInATrash) {
    // The search starts above the home Trash and two volumes' trashes.
    make(".local/share/Trash/files/clip.mp4", 16384);
    make(".local/share/Trash/info/clip.mp4.trashinfo", 16384);
    make("media/disk/.Trash-1000/files/clip.mp4", 16384);
    make("media/disk/.Trash-0/files/other.mp4", 16384);
    make("media/disk/.Trash/1000/files/clip.mp4", 16384);
    // Directly in .Trash but not in a numbered folder below it, so it counts as an ordinary file
    // and is found.
    make("media/disk/.Trash/notes.bin", 16384);
    // Shares its first letters with the Trash folder, so comparing paths as plain text prefixes
    // would wrongly leave it out.
    make(".local/share/Trashy/kept.bin", 16384);
    make("Videos/clip.mp4", 16384);
    // The Trash is named through a link, as $XDG_DATA_HOME may be.
    fs::create_directory_symlink(root() / ".local/share", temp.path() / "data-link");
    // The walk meets the trash under its real path, .local/share/Trash, so the scanner has to
    // resolve the link to recognise it.
    LargeFileScanner scanner(files, {(temp.path() / "data-link/Trash").string()});
    // Hidden items are included, so only the trash rule can keep these files out; otherwise the
    // dot in their folders' names would already hide them.
    const auto outcome = scanner.scan(root().string(), 8192, true, notCancelled, {});
    std::set<std::string> found;
    for (const auto& entry : outcome.entries)
        found.insert(fs::relative(entry.path, root()).string());
    EXPECT_EQ(found, (std::set<std::string>{"media/disk/.Trash/notes.bin", ".local/share/Trashy/kept.bin",
                                            "Videos/clip.mp4"}));

    // Started inside a trash, it finds nothing.
    EXPECT_TRUE(scanner.scan(at("media/disk/.Trash-1000"), 0, true, notCancelled, {}).entries.empty());
}

TEST_F(LargeFileScannerTest, TrashesOnlyUnchangedFindsOutsidePackages) {
    make("keep/ok.bin", 9000);
    make("Tool.app/Contents/inner.bin", 9000);
    make("missing.bin", 9000);
    make("replaced.bin", 9000);
    make("grown.bin", 9000);
    make("Found.app/Contents/x", 10);
    // Records a file as a scan would have seen it. It must run before the files are changed below,
    // or there would be no difference to detect.
    auto found = [&](const std::string& relative) {
        const auto status = files.status(at(relative));
        EXPECT_TRUE(status.has_value()) << relative;
        return LargeFileEntry{at(relative), status->allocatedBytes, Date{status->modified}, status->inode};
    };
    // The Found.app entry has an empty date and inode 0, which do not match the folder, and yet it
    // is expected to move: a package is not held to the comparison made for files.
    const std::vector<LargeFileEntry> chosen{
        found("keep/ok.bin"), found("Tool.app/Contents/inner.bin"),
        found("missing.bin"), found("replaced.bin"),
        found("grown.bin"),   LargeFileEntry{at("Found.app"), 10, Date{}, 0}};
    fs::remove(root() / "missing.bin");
    fs::remove(root() / "replaced.bin");
    // The length is the same as before, so the size cannot give the swap away; the recorded inode
    // or date has to.
    make("replaced.bin", 9000); // another file under the same name
    make("grown.bin", 90000);
    const auto result = LargeFileScanner(files).moveToTrash(chosen);
    // Freed bytes come from the entries that moved, so Found.app adds the 10 stated in its entry
    // and not a fresh measurement.
    EXPECT_EQ(result.freedBytes, chosen[0].sizeBytes + 10);
    EXPECT_EQ(result.trashedPaths, (std::set<std::string>{at("keep/ok.bin"), at("Found.app")}));
    EXPECT_EQ(result.failedNames,
              (std::vector<std::string>{"inner.bin", "missing.bin", "replaced.bin", "grown.bin"}));
    EXPECT_TRUE(fs::exists(root() / "Tool.app/Contents/inner.bin"));
    EXPECT_TRUE(fs::exists(root() / "replaced.bin"));
    EXPECT_TRUE(fs::exists(temp.path() / "data/Trash/files/ok.bin"));
    EXPECT_TRUE(fs::exists(temp.path() / "data/Trash/files/Found.app/Contents/x"));
}

TEST_F(LargeFileScannerTest, AFindInsideATrashStaysAndTheReportSaysWhy) {
    make("keep/ok.bin", 9000);
    temp.write("data/Trash/files/old.iso", std::string(9000, 'x'));
    const auto found = [&](const fs::path& path) {
        const auto status = files.status(path);
        EXPECT_TRUE(status.has_value()) << path;
        return LargeFileEntry{path.string(), status->allocatedBytes, Date{status->modified}, status->inode};
    };
    // The refused file comes first, to show that one failure does not keep the next entry from
    // moving.
    const auto result = LargeFileScanner(files).moveToTrash(
        {found(temp.path() / "data/Trash/files/old.iso"), found(root() / "keep/ok.bin")});
    EXPECT_EQ(result.failedNames, std::vector<std::string>{"old.iso (already in a trash folder)"});
    EXPECT_EQ(result.trashedPaths, std::set<std::string>{at("keep/ok.bin")});
    EXPECT_TRUE(fs::exists(temp.path() / "data/Trash/files/old.iso"));
    // A second copy under a new name would mean the file had been trashed again from within the
    // trash.
    EXPECT_FALSE(fs::exists(temp.path() / "data/Trash/files/old 2.iso"));

    // The reason is worded when the move is made, so changing the language preference changes the
    // next report.
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    EXPECT_EQ(
        LargeFileScanner(files).moveToTrash({found(temp.path() / "data/Trash/files/old.iso")}).failedNames,
        std::vector<std::string>{"old.iso (đã nằm trong một thư mục thùng rác)"});
    test::simulatedHost().userDefaults.set(AppLocale::preferenceKey, std::string("en"));
}

TEST_F(LargeFileScannerTest, PackagesAreFoldersWithAPackageExtension) {
    make("Downloads/Tool.APP/Contents/Resources/icon", 1);
    make("Downloads/notes.app", 1); // a file, not a package
    make("Downloads/notes.app-inside", 1);
    LargeFileScanner scanner(files);
    // Only the folders above a path decide: the icon is inside Tool.APP, but Tool.APP is not
    // inside itself. The upper-case extension shows that case is ignored, and the short paths
    // exercise the climb to the root.
    const struct {
        std::string path;
        bool inside;
    } cases[] = {
        {at("Downloads/Tool.APP/Contents/Resources/icon"), true},
        {at("Downloads/Tool.APP"), false},
        {at("Downloads/notes.app"), false},
        {"/top-level-file", false},
        {"/home", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(scanner.isInsidePackage(c.path), c.inside);
    }
    // Judges the name alone, without looking at the disk. A leading dot starts a hidden name, not
    // an extension, so ".app" has none.
    EXPECT_TRUE(LargeFileScanner::hasPackageExtension("Photos.PhotosLibrary"));
    EXPECT_FALSE(LargeFileScanner::hasPackageExtension(".app"));
    EXPECT_FALSE(LargeFileScanner::hasPackageExtension("app"));
}

} // namespace
} // namespace corvella

namespace corvella {
namespace {

TEST(OldDownloadsSearchTest, ListsWhatCameInLongAgoOldestFirst) {
    using Kind = host::FileTree::Kind;
    constexpr double day = 86400;
    const double now = 2'000'000'000;
    test::ScriptedFileTree tree;
    // An item arrived at `changed` (born at `created`), last changed inside at `modified`.
    const auto add = [&tree](const std::string& path, Kind kind, double changed,
                             std::optional<double> created = std::nullopt, double modified = 0,
                             std::int64_t bytes = 0) {
        host::FileTree::Status status;
        status.kind = kind;
        status.changed = changed;
        status.created = created;
        status.modified = modified;
        status.allocatedBytes = bytes;
        tree.add(path, status);
    };
    add("/d", Kind::directory, now);
    // The age must exceed 30 days: this item, at exactly 30, is left out, and the next one, a
    // second older, is listed.
    add("/d/exactly30.bin", Kind::regular, now - 30 * day, std::nullopt, 0, 100);
    add("/d/30andASecond.bin", Kind::regular, now - 30 * day - 1, std::nullopt, 0, 200);
    add("/d/bornLongAgo.bin", Kind::regular, 0, now - 40 * day, 0, 300); // no arrival date
    // With neither an arrival nor a birth date its age is unknown, so it is counted as looked at
    // but not listed.
    add("/d/undated.bin", Kind::regular, 0, std::nullopt, 0, 400);
    add("/d/.hidden.bin", Kind::regular, now - 99 * day, std::nullopt, 0, 500);
    add("/d/freshInside", Kind::directory, now - 100 * day);
    // One file modified two days ago is enough to keep the whole folder off the list, although the
    // folder itself arrived 100 days ago.
    add("/d/freshInside/new.bin", Kind::regular, now - 2 * day, std::nullopt, now - 2 * day, 600);
    add("/d/oldInside", Kind::directory, now - 100 * day);
    add("/d/oldInside/sub", Kind::directory, now - 31 * day, std::nullopt, now - 31 * day);
    add("/d/oldInside/sub/a.bin", Kind::regular, now - 50 * day, std::nullopt, now - 50 * day, 700);
    // Hidden items are skipped at the top level but count inside a folder: oldInside measures 700
    // + 800 = 1500 bytes.
    add("/d/oldInside/.b.bin", Kind::regular, now - 60 * day, std::nullopt, now - 60 * day, 800);
    add("/d/onlyALink", Kind::directory, now - 45 * day);
    // A link's own dates do not make its folder fresh, and it adds no bytes.
    add("/d/onlyALink/fresh", Kind::symbolicLink, now, std::nullopt, now);

    int asked = 0;
    // The current time is passed as a function and asked for repeatedly during the search, not
    // read once at the start; the counter checks this.
    const auto outcome = LargeFileScanner(tree).oldItems("/d", 30, [&] {
        ++asked;
        return Date{now};
    });
    std::vector<std::pair<std::string, std::int64_t>> listed;
    for (const auto& entry : outcome.entries)
        listed.emplace_back(entry.path, entry.sizeBytes);
    // Folders are ordered by their own arrival, not by their newest content: oldInside leads with
    // 100 days although something in it changed 31 days ago. The others follow at 45, 40 and just
    // over 30 days.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::int64_t>>{
                          {"/d/oldInside", 1500},
                          {"/d/onlyALink", 0},
                          {"/d/bornLongAgo.bin", 300},
                          {"/d/30andASecond.bin", 200},
                      }));
    EXPECT_EQ(outcome.entries[2].modified, Date{now - 40 * day}) << "dated by its birth";
    EXPECT_EQ(outcome.scannedFiles, 7) << "the hidden item is not listed";
    EXPECT_EQ(outcome.matchedBytes, 2000);
    EXPECT_EQ(outcome.errorMessage, std::nullopt);
    EXPECT_GE(asked, 6);

    const auto missing = LargeFileScanner(tree).oldItems("/nowhere", 30, [&] { return Date{now}; });
    EXPECT_EQ(missing, (LargeFileScanner::Outcome{{}, 0, 0, "Could not open that folder."}));
}

} // namespace
} // namespace corvella
