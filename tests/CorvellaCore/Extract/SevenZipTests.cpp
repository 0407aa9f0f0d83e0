/*
 * Checks the functions that surround a run of 7-Zip, each called with plain values. One group
 * builds the arguments that start and confine it, and another turns printed text into progress.
 * The largest takes exit status, error text, archive paths and whether a password was asked for,
 * and gives one failure or none; the same text also yields the refused links. The tests share no
 * state and can run in any order.
 */
#include "CorvellaCore/Extract/SevenZip.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>

using namespace corvella;
using Kind = ExtractFailure::Kind;

namespace {

TEST(SevenZipTest, CommandLines) {
    // The format follows -t unchanged, even a compound one such as 7z.split, and the thread count
    // 3 becomes -mmt=3. The -- ends the switches, so what comes after it is taken as a file name.
    EXPECT_EQ(SevenZip::extractArguments("7z.split", "/a/disk.7z.001", "/a/.Corvella-X", 3),
              (std::vector<std::string>{"x", "-y", "-bso2", "-bse2", "-bsp1", "-snld10", "-mmt=3",
                                        "-t7z.split", "-o/a/.Corvella-X", "-xr!__MACOSX", "-xr!.DS_Store",
                                        "--", "/a/disk.7z.001"}));
    // The unpacked data goes to standard output here, so progress has to move to the error stream
    // or it would end up inside the data. The name begins with a hyphen, so it would be read as a
    // switch without the -- before it.
    EXPECT_EQ(SevenZip::streamArguments("gzip", "-x.tar.gz"),
              (std::vector<std::string>{"x", "-so", "-bsp2", "-bse2", "-tgzip", "--", "-x.tar.gz"}));
    EXPECT_EQ(SevenZip::tarArguments("/o"),
              (std::vector<std::string>{"x", "-si", "-y", "-bso0", "-bsp0", "-bse2", "-snld10", "-ttar",
                                        "-o/o", "-xr!__MACOSX", "-xr!.DS_Store"}));
}

TEST(SevenZipTest, Threads) {
    constexpr std::uint64_t gib = 1ull << 30;
    // One thread for each full 4 GiB, held between 1 and the second argument. One byte less than 4
    // GiB divides to 0 and is raised to 1.
    EXPECT_EQ(SevenZip::threads(4 * gib - 1, 8), 1);
    EXPECT_EQ(SevenZip::threads(8 * gib, 8), 2);
    EXPECT_EQ(SevenZip::threads(64 * gib, 4), 4);
    EXPECT_EQ(SevenZip::threads(16 * gib, 10), 4);
    EXPECT_EQ(SevenZip::threads(2 * gib, 10), 1);
    EXPECT_EQ(SevenZip::threads(64 * gib, 0), 1);
    // The quotient here is 2^32 - 1, which becomes -1 if it is narrowed to a 32-bit int before it
    // is compared with 1000.
    EXPECT_EQ(SevenZip::threads(~0ull, 1000), 1000);
}

TEST(SevenZipTest, ProgressTakesTheNewestCompleteLine) {
    // Backspaces and line feeds end a line, and the newest one that reads as progress is used: 13%
    // wins over 12%, and 50% is still found behind a later message. Values of up to three digits
    // are capped, so 250 gives 100, but the four digits of 1000 are no progress at all.
    const std::pair<std::string, std::optional<SevenZipProgress>> cases[] = {
        {" 12% 3 - old.txt\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b 13% 4 - a.txt", SevenZipProgress{13, "a.txt"}},
        {"  45% 12 - Photos/IMG_0001.jpg   ", SevenZipProgress{45, "Photos/IMG_0001.jpg"}},
        {" 7%", SevenZipProgress{7, std::nullopt}},
        {" 250%", SevenZipProgress{100, std::nullopt}},
        {"999% - x", SevenZipProgress{100, "x"}},
        {" 50%\r\nExtracting archive: a.zip\n", SevenZipProgress{50, std::nullopt}},
        {"Extracting archive: a.zip", std::nullopt},
        {"", std::nullopt},
        {"\b\b\b\r\n", std::nullopt},
        {"1000%", std::nullopt},
        {"  0% 1 Open", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SevenZip::progress(text), expected) << text;
}

TEST(SevenZipTest, AProgressLineIsReadExactlyAsItsPatternDescribes) {
    // Every short text over the characters that matter is read as the pattern below reads it. The
    // pattern itself is never used on 7-Zip's output: it recurses once per character.
    const std::regex pattern(R"(\s*(\d{1,3})%(?:\s+\d+)?(?:\s+-\s+(.+?))?\s*)");
    // The line feed is here because it counts as white space between the parts but cannot be
    // inside an item: the pattern's dot does not match it.
    const std::string alphabet = " 7%-x\n";
    std::string piece;
    std::size_t compared = 0;
    // Compares the current piece, then every extension of it by up to the given number of
    // characters. All levels share the piece, so each push needs its pop before the next
    // character. The std::function gives the lambda a name by which it can call itself.
    const std::function<void(std::size_t)> visit = [&](std::size_t length) {
        std::smatch match;
        std::optional<SevenZipProgress> expected;
        if (std::regex_match(piece, match, pattern)) {
            expected = SevenZipProgress{std::min(std::stoi(match[1].str()), 100), std::nullopt};
            if (match[2].matched)
                expected->item = match[2].str();
        }
        // A failed ASSERT leaves only this call of the lambda, so the pieces on other branches are
        // still compared.
        ASSERT_EQ(SevenZip::progressLine(piece), expected) << "[" << piece << "]";
        ++compared;
        if (length == 0)
            return;
        for (char c : alphabet) {
            piece.push_back(c);
            visit(length - 1);
            piece.pop_back();
        }
    };
    visit(6);
    // Six characters at lengths 0 to 6 make 55,987 pieces, so a walk that ended far too early
    // fails here.
    EXPECT_GT(compared, 50000u);

    // The hyphen needs white space and at least one more character after it. In "5% -  " the first
    // space separates and the second is the item; "5% - " has nothing left for an item, so the
    // whole line is refused.
    const std::pair<std::string, std::optional<SevenZipProgress>> cases[] = {
        {" 12% 3 - a b c  ", SevenZipProgress{12, "a b c"}},
        {"100%\t12", SevenZipProgress{100, std::nullopt}},
        {"5% 12x", std::nullopt},
        {"5% - ", std::nullopt},
        {"5% -  ", SevenZipProgress{5, " "}},
        {"5% 12 -", std::nullopt},
        {"0001%", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SevenZip::progressLine(text), expected) << text;
}

TEST(SevenZipTest, ALongRunAfterAProgressPrefixIsReadInOnePass) {
    // A comment or an entry name can hold any run of characters; read with a backtracking
    // pattern, a few tens of thousands of them overflow the stack.
    const std::string run(1 << 20, 'A');
    EXPECT_EQ(SevenZip::progress("  5% - " + run), (SevenZipProgress{5, run}));
    EXPECT_EQ(SevenZip::progress("  5% - " + run + "\n"), (SevenZipProgress{5, run}));
    EXPECT_EQ(SevenZip::progress(" 5% " + std::string(1 << 20, '7') + "x"), std::nullopt);
    const std::string errors = "Comment = note\n  5% - " + run + "\n\nERROR: CRC Failed : a.txt\n";
    EXPECT_EQ(SevenZip::failure(2, errors, {"/d/long.zip"}, false), ExtractFailure::damaged());
    // With no known message to go by, the last line becomes the failure's text, trimmed at its
    // ends but not shortened.
    EXPECT_EQ(SevenZip::failure(2, "  5% - " + run, {"/d/long.zip"}, false),
              ExtractFailure::other("5% - " + run));
}

TEST(SevenZipTest, DecodingReplacesEachBrokenSequenceOnce) {
    // A sequence that starts validly and breaks off gives one U+FFFD, so E2 82 gives one.
    // Otherwise each byte gives its own: A0 may not follow ED, so ED A0 80 gives three. The
    // literal "a\xFF" is split because the b would be read as another hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a\uFFFDb"},
        {"\xC3", "\uFFFD"},
        {"\xE2\x82", "\uFFFD"},
        {"\xE2\x82"
         "x",
         "\uFFFDx"},
        {"\xC0\xAF", "\uFFFD\uFFFD"},           // overlong
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"\x80\x80", "\uFFFD\uFFFD"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SevenZip::decoded(bytes), text) << bytes;
    // Two replacements meet here: the line feed becomes _ as 7-Zip prints it, and the invalid byte
    // becomes U+FFFD as in decoded output.
    EXPECT_EQ(SevenZip::printedPath("/d/a\nb\xFF.zip"), "/d/a_b\uFFFD.zip");
}

TEST(SevenZipTest, SuccessStatusesAndRefusedLinks) {
    EXPECT_EQ(SevenZip::failure(0, "ERROR: Data Error : a", {}, false), std::nullopt);
    EXPECT_EQ(SevenZip::failure(1, "WARNING: anything at all", {}, false), std::nullopt);
    const std::string links =
        "  0%\b\b\b\b    \b\b\b\bERROR: Dangerous link path was ignored : ../../victim : ../../x\n"
        "ERROR: Dangerous link path was ignored : sub/deep : ../../x\n\nSub items Errors: 2\n";
    // Status 2 with nothing but refused links and their summary still counts as success. The first
    // link line follows progress erased by backspaces, so it must be recognised after them and not
    // only at the start of the text.
    EXPECT_EQ(SevenZip::failure(2, links, {}, false), std::nullopt);
    EXPECT_EQ(SevenZip::skippedLinks(links),
              (std::vector<std::vector<std::string>>{{"../../victim"}, {"sub/deep"}}));
    EXPECT_EQ(SevenZip::failure(2, links + "ERROR: Data Error : b.txt\n", {}, false),
              ExtractFailure::damaged());
    // The line must have a target after the path; without that second part no path is taken from
    // it.
    EXPECT_TRUE(SevenZip::skippedLinks("ERROR: Dangerous link path was ignored : no-target\n").empty());
    EXPECT_EQ(SevenZip::failure(-1, "ERROR: CRC Failed : x", {}, false), ExtractFailure::damaged());
}

TEST(SevenZipTest, ClassifiesFailuresInMarkerOrder) {
    // A wrong password or a missing volume outranks the data error after it. Failing to open the
    // file as an archive means it is none, unless an unexpected end or a headers error follows. A
    // missing part is named by the last component of its path, so /a/b/c.7z.003// gives c.7z.003
    // and / gives an empty name. If nothing is recognised, the last line that is not blank is
    // used; U+2028 and U+0085 separate lines too.
    const std::pair<std::string, ExtractFailure> cases[] = {
        {"ERROR: Wrong password : a.txt\nERROR: Data Error : b.txt", ExtractFailure::wrongPassword()},
        {"ERROR: Data Error in encrypted file. Wrong password? : a.txt", ExtractFailure::wrongPassword()},
        {"ERROR: he.7z\nCannot open encrypted archive. Wrong password?\nCan't open as archive: 1",
         ExtractFailure::wrongPassword()},
        {"ERROR: Missing volume : /Users/me/Movie.part2.rar\nERROR: Data Error : x",
         ExtractFailure::missingPart("Movie.part2.rar")},
        {"Missing volume : /a/b/c.7z.002", ExtractFailure::missingPart("c.7z.002")},
        {"Missing volume : /a/b/c.7z.003//", ExtractFailure::missingPart("c.7z.003")},
        {"ERROR: Missing volume : /", ExtractFailure::missingPart("")},
        {"System ERROR:\nerrno=28 : No space left on device", ExtractFailure::noSpace()},
        {"ERROR: Can not open output file : errno=28 : No space left on device : /o/big.bin",
         ExtractFailure::noSpace()},
        {"ERROR: fake.zip\nfake.zip\nOpen ERROR: Cannot open the file as [zip] archive\nERRORS:\nIs not "
         "archive",
         ExtractFailure::notAnArchive()},
        {"ERROR: Can not open the file as archive : x", ExtractFailure::notAnArchive()},
        // An archive of the kind, cut short or with broken headers: damaged, as a cut zip is.
        {"ERROR: cut-x.7z\ncut-x.7z\nOpen ERROR: Cannot open the file as [7z] archive\n\n\nERRORS:\n"
         "Unexpected end of archive",
         ExtractFailure::damaged()},
        {"ERROR: h.7z\nh.7z\nOpen ERROR: Cannot open the file as [7z] archive\nERRORS:\nHeaders Error",
         ExtractFailure::damaged()},
        {"ERROR:\nUnsupported archive type", ExtractFailure::notAnArchive()},
        {"ERROR: errno=28 : No space left on device", ExtractFailure::noSpace()},
        {"ERROR: errno=2 : No such file or directory\nnonexist.7z", ExtractFailure::other("nonexist.7z")},
        {"ERRORS:\nUnexpected end of archive\nERROR: CRC Failed : s/big.bin", ExtractFailure::damaged()},
        {"ERRORS:\nHeaders Error", ExtractFailure::damaged()},
        {"ERRORS:\n\t something odd happened  \n", ExtractFailure::other("something odd happened")},
        {"ERROR:", ExtractFailure::other("")},
        {"   \n\t\n", ExtractFailure::other("")},
        {"first\u2028second\u0085third\r\n", ExtractFailure::other("third")},
    };
    // This overload takes no status and sorts the text alone. The last argument says that a
    // password was asked for, which the wrong-password cases depend on.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SevenZip::failure(text, {"/a/he.7z"}, true), expected) << text;
    EXPECT_EQ(SevenZip::failure(2, "ERRORS:\n  odd line \t", {}, false), ExtractFailure::other("odd line"));
}

// What counts is the message, not the name behind it: in "ERROR: Data Error : Wrong password.txt"
// the middle part decides. A marker must also fit exactly, so "Missing volume.txt" is not the
// message "Missing volume".
TEST(SevenZipTest, NamesChosenByTheArchiveNeverReadAsMarkers) {
    // Entry and archive names appear in the same text as 7-Zip's messages; a name such as
    // "Wrong password.txt" must not turn a damaged archive into a password question.
    const std::pair<std::string, ExtractFailure> cases[] = {
        {"ERROR: Data Error : Wrong password.txt", ExtractFailure::damaged()},
        {"ERROR: CRC Failed : dir/No space left.txt", ExtractFailure::damaged()},
        {"Extracting archive: /a/Wrong password.zip\nPath = /a/Wrong password.zip\nERROR: Data Error : x",
         ExtractFailure::damaged()},
        {"ERROR: /a/Wrong password.zip\nWrong password.zip\nOpen ERROR: Cannot open the file as [zip] "
         "archive",
         ExtractFailure::notAnArchive()},
        {" 10% - Wrong password\b\b\b\b\b\b\b\b\bERROR: Headers Error : y", ExtractFailure::damaged()},
        {"ERROR: Missing volume.txt\nERROR: Data Error : Missing volume : q", ExtractFailure::damaged()},
    };
    // The prompt flag has to be true: without it a name holding "Wrong password" could not lead to
    // a password failure, and the cases would prove nothing.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SevenZip::failure(text, {"/a/Wrong password.zip"}, true), expected) << text;
}

TEST(SevenZipTest, TheArchivePathIsComparedWholeNotSplitAtItsSeparators) {
    // 7-Zip names the archive in a header line and on the line after it; a path holding " : " must
    // neither be split into a message nor have its words read as markers.
    struct Case {
        std::string text;
        std::vector<std::string> paths;
        ExtractFailure expected;
    };
    // An ERROR: line that repeats a listed path is a header, and neither it nor the name below it
    // is a message. In the split set that name has lost its .001, so it equals no listed file
    // name. In the last case "Data Error" follows an ordinary error, so it is read as a message
    // although the archive has that name.
    const Case cases[] = {
        {"Extracting archive: /d/Wrong password : here/cut.7z\nERROR: /d/Wrong password : here/cut.7z\n"
         "/d/Wrong password : here/cut.7z\nOpen ERROR: Cannot open the file as [7z] archive\n\nERRORS:\n"
         "Unexpected end of archive\nCan't open as archive: 1",
         {"/d/Wrong password : here/cut.7z"},
         ExtractFailure::damaged()},
        // The name of a raw split set, shown after the header of its first volume.
        {"ERROR: /d/No space left : x.7z.001\nNo space left : x.7z\nOpen ERROR: Cannot open the file as "
         "[7z] archive\nERRORS:\nUnexpected end of archive",
         {"/d/No space left : x.7z.001", "/d/No space left : x.7z.002"},
         ExtractFailure::damaged()},
        {"ERROR: /d/No space left.zip\nNo space left.zip\nOpen ERROR: Cannot open the file as [zip] archive",
         {"/d/No space left.zip"},
         ExtractFailure::notAnArchive()},
        {"ERROR: /d/Wrong password : x.7z\nERROR: Data Error : a.txt",
         {"/d/Wrong password : x.7z"},
         ExtractFailure::damaged()},
        // A single-segment error that does not name the archive is a message like any other.
        {"ERROR: /d/a.7z\nERROR: Unexpected end of archive", {"/d/a.7z"}, ExtractFailure::damaged()},
        // Only the line right after a header can be the archive's name.
        {"ERROR: errno=5 : odd\nData Error", {"/d/Data Error"}, ExtractFailure::damaged()},
    };
    for (const auto& [text, paths, expected] : cases)
        EXPECT_EQ(SevenZip::failure(2, text, paths, true), expected) << text;
}

TEST(SevenZipTest, ArchiveNamesAreComparedAsSevenZipPrintsThem) {
    // 7-Zip prints a line feed in a path as "_" and every other byte as it is, so a carriage
    // return, a U+0085, a line or paragraph separator or a backspace inside the archive's name
    // starts what looks like a message of its own.
    struct Case {
        std::string path;
        std::string printed; // as it reaches the classification: decoded like 7-Zip's output
    };
    // Each name hides an ERROR: message behind a character that could end a line. Only line feeds
    // and the byte FF differ between the two forms; in CRLF the carriage return stays.
    const Case cases[] = {
        {"/d/x\nERROR: Wrong password.zip", "/d/x_ERROR: Wrong password.zip"},
        {"/d/w\rERROR: Wrong password.zip", "/d/w\rERROR: Wrong password.zip"},
        {"/d/z\u0085ERROR: Wrong password.zip", "/d/z\u0085ERROR: Wrong password.zip"},
        {"/d/u\u2028ERROR: Wrong password : here.zip", "/d/u\u2028ERROR: Wrong password : here.zip"},
        {"/d/y\xFF\vERROR: Wrong password : q.zip", "/d/y\uFFFD\vERROR: Wrong password : q.zip"},
        {"/d/b\bERROR: Wrong password.zip", "/d/b\bERROR: Wrong password.zip"},
        {"/d/CRLF\r\nERROR: No space left.zip", "/d/CRLF\r_ERROR: No space left.zip"},
    };
    for (const Case& c : cases) {
        // Drops the three characters of /d/, since the line below the header shows the file name
        // without its folder.
        const std::string name = c.printed.substr(3);
        const std::string notAnArchive = "Extracting archive: " + c.printed + "\nERROR: " + c.printed + "\n" +
                                         name +
                                         "\nOpen ERROR: Cannot open the file as [zip] archive\n\n"
                                         "ERRORS:\nIs not archive\n";
        const std::string damaged = "Extracting archive: " + c.printed + "\n--\nPath = " + c.printed +
                                    "\nType = zip\n\nERROR: CRC Failed : a.txt\n\nSub items Errors: 1\n";
        // Even a run that asked for a password does not read the name as its answer.
        EXPECT_EQ(SevenZip::failure(2, notAnArchive, {c.path}, true), ExtractFailure::notAnArchive())
            << c.path;
        EXPECT_EQ(SevenZip::failure(2, damaged, {c.path}, true), ExtractFailure::damaged()) << c.path;
    }
}

TEST(SevenZipTest, AWrongPasswordNeedsAPrompt) {
    // Without a prompt the words come from the archive itself (a comment, an entry's name).
    const std::pair<std::string, ExtractFailure> cases[] = {
        {"Comment = x\nERROR: Wrong password : a.txt\nERROR: CRC Failed : b.txt", ExtractFailure::damaged()},
        {"Cannot open encrypted archive. Wrong password?\nERROR: Data Error : c", ExtractFailure::damaged()},
        {"ERROR: Wrong password : a.txt", ExtractFailure::other("ERROR: Wrong password : a.txt")},
    };
    for (const auto& [text, expected] : cases) {
        // The first two cases fall through to the next message, a CRC or data error. The third has
        // no other, so its line is returned whole, with ERROR: still in front.
        EXPECT_EQ(SevenZip::failure(2, text, {"/d/a.zip"}, false), expected) << text;
        EXPECT_EQ(SevenZip::failure(2, text, {"/d/a.zip"}, true), ExtractFailure::wrongPassword()) << text;
    }
}

// The path cannot be told from the target for certain, so a line gives each beginning that ends
// before a " : ", shortest first. From "p : ../../q : r" come "p" and "p : ../../q"; the part
// after the last separator belongs to the target in every reading.
TEST(SevenZipTest, ARefusedLinkStandsForEverySplitOfItsLine) {
    // Both the link's path and its target may hold " : ".
    const std::string text = "ERROR: Dangerous link path was ignored : p : ../../q : r\n"
                             "ERROR: Dangerous link path was ignored : s : t : ../../u\n"
                             "ERROR: Dangerous link path was ignored : x was ignored : y : ../z\n";
    EXPECT_EQ(SevenZip::skippedLinks(text), (std::vector<std::vector<std::string>>{
                                                {"p", "p : ../../q"},
                                                {"s", "s : t"},
                                                {"x was ignored", "x was ignored : y"},
                                            }));
}

TEST(SevenZipTest, PasswordPrompt) {
    EXPECT_TRUE(SevenZip::asksForPassword("\nEnter password (will not be echoed):"));
    EXPECT_FALSE(SevenZip::asksForPassword("enter password"));
}

TEST(SevenZipTest, ConfinementArguments) {
    // A merged system: the libraries' and programs' folders are links into /usr.
    const std::vector<SevenZip::SystemEntry> merged{
        {"/usr", std::nullopt}, {"/etc", std::nullopt}, {"/bin", "usr/bin"}, {"/lib64", "/usr/lib64"}};
    // These come first in each run on this system. In bubblewrap's arguments --symlink takes the
    // target before the link's own path.
    const std::vector<std::string> head{"--die-with-parent", "--new-session", "--unshare-all", "--as-pid-1",
                                        "--ro-bind", "/usr", "/usr", "--ro-bind", "/etc", "/etc",
                                        "--symlink", "usr/bin", "/bin", "--symlink", "/usr/lib64", "/lib64",
                                        "--dev", "/dev", "--proc", "/proc"};
    // Appends what a case adds, then the remount of the root. That has to be last: bubblewrap
    // works through its operations in order, and mount points could no longer be created in a
    // read-only root. The remount affects that one mount, so a folder bound writable before it
    // stays writable.
    const auto with = [](std::vector<std::string> all, const std::vector<std::string>& rest) {
        all.insert(all.end(), rest.begin(), rest.end());
        all.insert(all.end(), {"--remount-ro", "/"});
        return all;
    };
    struct Case {
        const char* name;
        std::string helper;
        std::vector<SevenZip::SystemEntry> system;
        std::vector<std::string> readable;
        std::optional<std::string> writable;
        std::vector<std::string> expected;
    };
    // The helper's folder is added only if no system folder already holds it. Whole path
    // components are compared, since /usr2/7zz also begins with /usr as text. For /7zz the
    // containing folder is /, and binding that would show the whole file system, so the file alone
    // is bound.
    const std::vector<Case> cases{
        {"a helper of the system needs nothing more; the parts read-only, staging writable",
         "/usr/bin/7zz", merged, {"/home/u/a b.zip", "/home/u/a.z01"}, std::string("/home/u/.Corvella-X"),
         with(head, {"--ro-bind", "/home/u/a b.zip", "/home/u/a b.zip", "--ro-bind", "/home/u/a.z01",
                     "/home/u/a.z01", "--bind", "/home/u/.Corvella-X", "/home/u/.Corvella-X"})},
        {"a helper elsewhere brings its folder; a stage that writes nothing binds nothing writable",
         "/opt/7-zip/7zz", merged, {"/a.gz"}, std::nullopt,
         with(head, {"--ro-bind", "/opt/7-zip", "/opt/7-zip", "--ro-bind", "/a.gz", "/a.gz"})},
        {"a folder whose name only starts like a system folder's is not in it", "/usr2/7zz", merged, {},
         std::nullopt, with(head, {"--ro-bind", "/usr2", "/usr2"})},
        {"a helper in the root brings itself, not the root", "/7zz", merged, {}, std::nullopt,
         with(head, {"--ro-bind", "/7zz", "/7zz"})},
        {"an unmerged system binds its own folders, and a helper in one of them needs nothing more",
         "/bin/7zz", {{"/lib", std::nullopt}, {"/bin", std::nullopt}}, {}, std::nullopt,
         with({"--die-with-parent", "--new-session", "--unshare-all", "--as-pid-1", "--ro-bind", "/lib", "/lib",
               "--ro-bind", "/bin", "/bin", "--dev", "/dev", "--proc", "/proc"},
              {})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SevenZip::confinementArguments(c.helper, c.system, c.readable, c.writable), c.expected)
            << c.name;
    // Open parts are shown at their paths from their descriptors, before the writable folder.
    EXPECT_EQ(SevenZip::confinementArguments("/usr/bin/7zz", merged, {}, std::string("/h/.Corvella-X"),
                                             {{7, "/h/a b.7z.001"}, {12, "/h/a b.7z.002"}}),
              with(head, {"--ro-bind-fd", "7", "/h/a b.7z.001", "--ro-bind-fd", "12", "/h/a b.7z.002",
                          "--bind", "/h/.Corvella-X", "/h/.Corvella-X"}));
}

TEST(SevenZipTest, ARarHandlerIsFoundOnlyInTheListOfFormats) {
    // As Debian's 7-Zip prints it: no RAR handler, though codecs and other text may name RAR.
    const std::string withoutRar =
        "\n7-Zip (z) 26.02 (x64) : Copyright (c) 1999-2026 Igor Pavlov : 2026-06-25\n\n"
        "Formats:\n"
        "   C...F..........c.a.m+..  7z       7z            7 z BC AF ' 1C\n"
        "    ......................  Arj      arj           ` EA\n"
        "   C......O...LH......m+..  tar      tar ova       offset=257 u s t a r\n"
        "\nCodecs:\n"
        " 0    D  40301 Rar1\n"
        " 0    D  40305 Rar5\n"
        "\nHashers:\n"
        "   4        1 CRC32\n";
    const std::string withRar =
        "Formats:\n"
        "   C...F..........c.a.m+..  7z       7z            7 z BC AF ' 1C\n"
        "    ...F..................  Rar      rar r00       R a r ! 1A 07 00\n"
        "    ...F..................  Rar5     rar r00       R a r ! 1A 07 01 00\n"
        "\nCodecs:\n";
    EXPECT_FALSE(SevenZip::listsFormat(withoutRar, "Rar"));
    EXPECT_FALSE(SevenZip::listsFormat(withoutRar, "Rar5"));
    EXPECT_TRUE(SevenZip::listsFormat(withoutRar, "Arj"));
    EXPECT_TRUE(SevenZip::listsFormat(withRar, "Rar"));
    EXPECT_TRUE(SevenZip::listsFormat(withRar, "Rar5"));
    // Here rar is only an extension, listed after the name; the name itself is compared whole and
    // with its case.
    EXPECT_FALSE(SevenZip::listsFormat(withRar, "rar"));
    EXPECT_FALSE(SevenZip::listsFormat("", "Rar"));

    // A 7-Zip that loads its formats from libraries (Debian 13's 7z and its 7z.so) puts the
    // library's number first, and one more column of flags on some formats.
    const std::string fromLibraries =
        "\n7-Zip 25.01 (x64) : Copyright (c) 1999-2025 Igor Pavlov : 2025-08-03\n\n"
        "Libs:\n"
        " 0 : 25.01 : /usr/lib/7zip/7z.so\n"
        " 1 : 25.01 : /usr/lib/7zip/Codecs/Rar.so\n\n"
        "Formats:\n"
        " 0 C...F..........c.a.m+.. w...0  7z       7z            7 z BC AF ' 1C\n"
        " 0  ......................  Arj      arj           ` EA\n"
        " 1  ...F..................  Rar5     rar r00       R a r ! 1A 07 01 00\n"
        "\nCodecs:\n"
        " 1    D  40301 Rar1\n";
    // The name is found behind a library number and one or two columns of flags. Rar.so under
    // Libs: is not a format, Rar5 does not stand for Rar, and the leading 0 is not a name.
    const std::pair<const char*, bool> named[] = {{"7z", true}, {"Arj", true}, {"Rar5", true},
                                                  {"Rar", false}, {"0", false}, {"rar", false}};
    for (const auto& [format, listed] : named)
        EXPECT_EQ(SevenZip::listsFormat(fromLibraries, format), listed) << format;

    // Codecs are named last on their lines, and only in their own part.
    EXPECT_TRUE(SevenZip::listsCodec(withoutRar, "Rar5"));
    EXPECT_TRUE(SevenZip::listsCodec(fromLibraries, "Rar1"));
    EXPECT_FALSE(SevenZip::listsCodec(fromLibraries, "Rar5"));
    EXPECT_FALSE(SevenZip::listsCodec(withRar, "Rar5"));
    EXPECT_FALSE(SevenZip::listsCodec(withoutRar, "CRC32"));
}

} // namespace
