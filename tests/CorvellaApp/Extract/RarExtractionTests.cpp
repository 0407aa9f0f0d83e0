// RAR archives where 7-Zip has no RAR handler (Debian's has none): bsdtar extracts them through the
// same staging folder, confinement and placing as 7-Zip's archives. The archives come from
// tests/support/rar_fixtures.py, as no Debian tool writes RAR.
#include "CorvellaApp/Extract/ArchiveDefaults.h"
#include "CorvellaApp/Extract/ArchiveExtractor.h"
#include "CorvellaApp/Extract/RarSupport.h"
#include "CorvellaCore/Extract/ArchiveDesktopEntry.h"

#include "tests/support/ConfinedProgram.h"
#include "tests/support/SevenZipProgram.h"
#include "tests/support/RarFixtures.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace corvella;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Every entry below `folder`, links not followed: "/" for a folder, else the file's contents.
std::map<std::string, std::string> listing(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string relative = entry.path().lexically_relative(folder).native();
        entries[relative] = entry.is_directory() ? "/" : read(entry.path());
    }
    return entries;
}

bool hasStaging(const fs::path& folder) {
    return std::any_of(fs::directory_iterator(folder), fs::directory_iterator(), [](const auto& entry) {
        return entry.path().filename().native().starts_with(".Corvella-");
    });
}

// The program each launch ran: "confined <name>" past bubblewrap's options where it ran confined,
// else its name and first argument ("7zz i", "bsdtar -x").
std::vector<std::string> programsRun() {
    std::vector<std::string> programs;
    for (const auto& launch : test::simulatedHost().childProcesses.launches()) {
        if (launch.executable.filename() != "bwrap") {
            const std::string& first = launch.arguments.empty() ? std::string() : launch.arguments.front();
            programs.push_back(launch.executable.filename().native() + " " + first);
            continue;
        }
        if (const std::string program = test::confinedProgram(launch.arguments); !program.empty())
            programs.push_back("confined " + program);
    }
    return programs;
}

class RarExtractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RarSupport::bsdtarPath(test::simulatedHost().childProcesses))
            GTEST_SKIP() << "bsdtar (libarchive-tools) is not installed";
        if (RarSupport::sevenZipOpensRar(test::extractServices()))
            GTEST_SKIP() << "this 7-Zip extracts RAR itself";
        fs::create_directories(destination);
        ASSERT_TRUE(test::writeRarFixtures(destination));
        std::ofstream(folder.path() / "keep.txt") << "keep";
    }

    void TearDown() override {
        if (IsSkipped())
            return;
        // Nothing beside the destination changed and no staging folder was left.
        EXPECT_EQ(listing(folder.path()).size(), listing(destination).size() + 2);
        EXPECT_EQ(read(folder.path() / "keep.txt"), "keep");
        EXPECT_FALSE(hasStaging(destination));
    }

    ExtractExpected<ArchiveExtractor::Result> attempt(const std::string& name,
                                                      const SevenZipProcess::Progress& progress = {},
                                                      std::stop_token stop = {}) {
        return ArchiveExtractor::extract(
            test::extractServices(), destination / name, std::nullopt, progress,
            [](const SevenZipProcess::Reply& reply) { reply(std::nullopt); }, stop,
            std::vector<std::string>{"en"});
    }

    ArchiveExtractor::Result extract(const std::string& name, const SevenZipProcess::Progress& progress = {},
                                     std::stop_token stop = {}) {
        auto result = attempt(name, progress, stop);
        if (result)
            return std::move(*result);
        ADD_FAILURE() << name << " failed: " << static_cast<int>(result.kind()) << " " << result.text();
        return {};
    }

    std::optional<ExtractFailure> failureOf(const std::string& name) {
        const auto result = attempt(name);
        if (result)
            return std::nullopt;
        return result.failure();
    }

    test::TemporaryDirectory folder;
    fs::path destination = folder.path() / "Downloads";
};

TEST_F(RarExtractionTest, StoredArchivesOfEitherLayoutAreExtractedConfinedAndPlaced) {
    const std::map<std::string, std::string> contents{
        {"docs", "/"}, {"docs/inner.txt", "inner text\n"}, {"hello.txt", "Hello from a stored RAR entry.\n"}};
    for (const char* name : {"stored4", "stored5"}) {
        SCOPED_TRACE(name);
        std::mutex mutex;
        std::vector<SevenZipProgress> reports;
        const auto result = extract(std::string(name) + ".rar", [&](const SevenZipProgress& report) {
            std::lock_guard lock(mutex);
            reports.push_back(report);
        });
        EXPECT_EQ(result, (ArchiveExtractor::Result{
                              destination / name, {destination / (std::string(name) + ".rar")}, false}));
        EXPECT_EQ(listing(destination / name), contents);
        // The whole archive was streamed, and bsdtar named the entries it extracted.
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back().percent, 100);
        EXPECT_TRUE(std::any_of(reports.begin(), reports.end(),
                                [](const SevenZipProgress& report) { return report.item == "hello.txt"; }));
    }
    // A single entry lands beside the archive, under a free name.
    std::ofstream(destination / "only.txt") << "already here";
    EXPECT_EQ(extract("single4.rar").item, destination / "only 2.txt");
    EXPECT_EQ(read(destination / "only 2.txt"), "Hello from a stored RAR entry.\n");
    EXPECT_EQ(read(destination / "only.txt"), "already here");

    // bsdtar ran confined where bubblewrap can confine it, and 7-Zip never ran to extract.
    const auto programs = programsRun();
    EXPECT_EQ(std::count_if(programs.begin(), programs.end(),
                            [](const std::string& p) {
                                return std::ranges::any_of(SevenZip::programNames, [&p](std::string_view name) {
                                    return p == "confined " + std::string(name) || p == std::string(name) + " x";
                                });
                            }),
              0);
    const bool confined = std::count(programs.begin(), programs.end(), "confined bsdtar") == 3;
    const bool unconfined = std::count(programs.begin(), programs.end(), "bsdtar -x") == 3;
    EXPECT_TRUE(confined || unconfined) << ::testing::PrintToString(programs);
}

TEST_F(RarExtractionTest, AVolumeSetIsExtractedWholeFromAnyPartAndAMissingPartIsNamed) {
    const std::string big = [] {
        std::string bytes;
        for (int i = 0; i < 24; ++i)
            for (int c = 0; c < 256; ++c)
                bytes += static_cast<char>(c);
        return bytes;
    }();
    const auto result = extract("set4.part2.rar");
    EXPECT_EQ(result.item, destination / "big.bin");
    EXPECT_EQ(result.parts,
              (std::vector<fs::path>{destination / "set4.part1.rar", destination / "set4.part2.rar",
                                     destination / "set4.part3.rar"}));
    EXPECT_EQ(read(destination / "big.bin"), big);
    fs::remove(destination / "big.bin");

    // A part between others, or the last one the set announces, is missing: nothing is written.
    for (const char* missing : {"set4.part2.rar", "set4.part3.rar"}) {
        SCOPED_TRACE(missing);
        fs::rename(destination / missing, folder.path() / "aside");
        EXPECT_EQ(failureOf("set4.part1.rar"), ExtractFailure::missingPart(missing));
        EXPECT_FALSE(fs::exists(destination / "big.bin"));
        fs::rename(folder.path() / "aside", destination / missing);
    }
}

TEST_F(RarExtractionTest, EncryptedArchivesAreRefusedPlainlyBeforeBsdtarRuns) {
    for (const char* name : {"encrypted4.rar", "encrypted5.rar", "lockedheaders4.rar"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf(name), ExtractFailure::encrypted());
    }
    const auto programs = programsRun();
    EXPECT_EQ(
        std::count_if(programs.begin(), programs.end(),
                      [](const std::string& program) { return program.find("bsdtar") != std::string::npos; }),
        0);
    EXPECT_FALSE(fs::exists(destination / "secret.txt"));
}

TEST_F(RarExtractionTest, DamageKeepsWhatCouldBeExtractedAndHostileNamesStayInside) {
    // Cut in its last entry's data: that entry would be written short, so nothing is placed.
    EXPECT_EQ(failureOf("truncated4.rar"), ExtractFailure::damaged());
    EXPECT_FALSE(fs::exists(destination / "truncated4"));
    // A header that fails its CRC after sound entries: those are placed, checked, and the archive
    // is called damaged.
    for (const char* name : {"badheader4.rar", "badheader5.rar"}) {
        SCOPED_TRACE(name);
        const auto result = extract(name);
        EXPECT_TRUE(result.damaged);
        EXPECT_TRUE(result.item);
    }
    // Entries whose names climb out are refused and the rest placed; an absolute name is made
    // relative. Nothing lands beside the destination (the fixture's tear-down looks).
    const auto hostile = extract("hostile4.rar");
    EXPECT_TRUE(hostile.damaged);
    EXPECT_EQ(listing(destination / "hostile4"),
              (std::map<std::string, std::string>{
                  {"plain.txt", "plain\n"}, {"tmp", "/"}, {"tmp/absolute-escape.txt", "absolute\n"}}));
    EXPECT_FALSE(fs::exists(folder.path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(folder.path() / "up.txt"));
    EXPECT_FALSE(fs::exists("/tmp/absolute-escape.txt"));
}

TEST_F(RarExtractionTest, TheListedSizeMustFitAboveTheReserveAndNotARarStaysNotAnArchive) {
    auto& files = test::simulatedHost().fileOperations;
    // A volume of 10000 bytes keeps 1000 free; the set's 6144 bytes do not fit in 7000.
    files.volumeSize = 10000;
    files.freeSpace = 7000;
    EXPECT_EQ(failureOf("set4.part1.rar"), ExtractFailure::noSpace());
    files.freeSpace = 7144;
    EXPECT_EQ(extract("set4.part1.rar").item, destination / "big.bin");
    fs::remove(destination / "big.bin");

    // A RAR signature followed by nothing its headers' CRCs hold is damaged, though bsdtar finds
    // nothing to complain of in it; as nothing came out of it, it is not an empty archive either.
    std::ofstream(destination / "garbage.rar", std::ios::binary)
        << std::string("Rar!\x1A\x07\x00", 7) << std::string(40, '\x5a');
    EXPECT_EQ(failureOf("garbage.rar"), ExtractFailure::damaged());
}

// libarchive checks no CRC of stored data: Corvella checks every file bsdtar wrote against its
// header before anything is placed, and a file that does not match places nothing at all.
TEST_F(RarExtractionTest, StoredDataThatNoLongerMatchesItsCrcPlacesNothing) {
    for (const char* name : {"datacrc4", "datacrc5"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf(std::string(name) + ".rar"), ExtractFailure::damaged());
        EXPECT_FALSE(fs::exists(destination / name));
        EXPECT_FALSE(fs::exists(destination / "good.txt"));
    }
    // The same where the 5.0 layout keeps BLAKE2sp digests in place of CRC32s, which bsdtar does
    // not check at all; a sound archive of them is placed.
    EXPECT_EQ(failureOf("blakechanged5.rar"), ExtractFailure::damaged());
    EXPECT_FALSE(fs::exists(destination / "blakechanged5"));
    EXPECT_EQ(extract("blake5.rar").item, destination / "blake5");
    EXPECT_EQ(listing(destination / "blake5"),
              (std::map<std::string, std::string>{{"docs", "/"},
                                                  {"docs/inner.txt", "inner text\n"},
                                                  {"hello.txt", "Hello from a stored RAR entry.\n"}}));
    // A name stored in the Unicode form of the 4.x layout is found where bsdtar wrote it.
    const std::string unicodeName = "\u00dcnicode \u03a9\u2713\u2713\u2714.txt";
    EXPECT_EQ(extract("unicode4.rar").item, destination / unicodeName);
    EXPECT_EQ(read(destination / unicodeName), "Hello from a stored RAR entry.\n");
}

// An archive whose headers list files is never "empty": when none of them comes out, the archive
// is damaged, or of a kind that nothing here unpacks, said in Corvella's own words.
TEST_F(RarExtractionTest, OldVersionsSolidArchivesAndABrokenFirstHeaderAreNeverEmpty) {
    const std::pair<const char*, ExtractFailure> cases[] = {
        {"old15.rar", ExtractFailure::oldRar()},
        {"old20.rar", ExtractFailure::oldRar()},
        {"solid4.rar", ExtractFailure::solidRar()},
        {"badfirst4.rar", ExtractFailure::damaged()},
    };
    for (const auto& [name, failure] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf(name), failure);
        EXPECT_FALSE(fs::exists(destination / "first.txt"));
        EXPECT_FALSE(fs::exists(destination / fs::path(name).stem()));
    }
    // Old versions are known from their headers: bsdtar never ran for them (it ran for the solid
    // archive, which it refuses itself, and the broken header).
    const auto programs = programsRun();
    EXPECT_EQ(
        std::count_if(programs.begin(), programs.end(),
                      [](const std::string& program) { return program.find("bsdtar") != std::string::npos; }),
        2);
    // An old version's stored entries need no unpacking, and come out as they are.
    EXPECT_EQ(extract("oldstored20.rar").item, destination / "stored.txt");
}

// Sound archives with an archive comment, which bsdtar refuses (a RAR 2.0 comment as a header
// CRC error, a RAR 3 one as a solid archive): the verdict is what the headers say, never damage
// or a solid archive that is not one. A comment that really fails its CRC is damage.
TEST_F(RarExtractionTest, ArchivesWithCommentsAreNamedForWhatTheyAre) {
    const std::pair<const char*, ExtractFailure> cases[] = {
        {"comment15.rar", ExtractFailure::oldRar()},
        {"comment20.rar", ExtractFailure::oldRar()},
        {"comment3.rar", ExtractFailure::rarFeature()},
        {"badcomment20.rar", ExtractFailure::damaged()},
    };
    for (const auto& [name, failure] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf(name), failure);
        EXPECT_FALSE(fs::exists(destination / "stored.txt"));
    }
    // A solid archive is still called solid.
    EXPECT_EQ(failureOf("solid4.rar"), ExtractFailure::solidRar());
}

// A fake bsdtar that writes what the test says and ends well: the headers still decide.
TEST_F(RarExtractionTest, AFileBsdtarLeftOutFailsTheCheckAndOneItSpelledOtherwiseMatches) {
    const test::TemporaryDirectory tools;
    const fs::path fake = tools.path() / "bsdtar";
    const auto placeFake = [&](const std::string& writes) {
        std::ofstream(fake) << "#!/bin/sh\n"
                               "while [ \"$1\" != -C ]; do shift; done\n"
                               "cd \"$2\" || exit 9\n"
                               "cat > /dev/null\n"
                            << writes << "exit 0\n";
        fs::permissions(fake, fs::perms::owner_all);
        test::simulatedHost().childProcesses.placeExecutable("bsdtar", fake);
    };
    const std::string hello = "printf 'Hello from a stored RAR entry.\\n' > hello.txt\n";
    placeFake("mkdir docs\n" + hello);
    EXPECT_EQ(failureOf("stored4.rar"), ExtractFailure::damaged());
    EXPECT_FALSE(fs::exists(destination / "stored4"));

    placeFake("mkdir docs\n" + hello + "printf 'inner text\\n' > docs/INNER.txt\n");
    const auto result = extract("stored4.rar");
    EXPECT_FALSE(result.damaged);
    EXPECT_EQ(read(destination / "stored4" / "docs" / "INNER.txt"), "inner text\n");
}

// Links that point outside the archive's folder, or lead nowhere, are left out, and the result
// says how many.
TEST_F(RarExtractionTest, LinksThatPointOutAreLeftOutAndCounted) {
    const auto result = extract("links4.rar");
    EXPECT_EQ(result.linksLeftOut, 3u);
    ASSERT_EQ(result.item, destination / "links4");
    EXPECT_EQ(listing(destination / "links4"),
              (std::map<std::string, std::string>{{"plain.txt", "plain\n"}, {"inside", "plain\n"}}));
    EXPECT_TRUE(fs::is_symlink(destination / "links4" / "inside"));
    EXPECT_EQ(extract("stored4.rar").linksLeftOut, 0u);
}

TEST_F(RarExtractionTest, TheArchivesOriginMarksGoOnWhatBsdtarExtracted) {
    auto& attributes = test::simulatedHost().extendedAttributes;
    ASSERT_TRUE(
        attributes.setValue(destination / "stored5.rar", "xdg.origin.url", "https://example.org/s.rar"));
    ASSERT_EQ(extract("stored5.rar").item, destination / "stored5");
    for (const char* path : {"docs", "docs/inner.txt", "hello.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(attributes.value(destination / "stored5" / path, "xdg.origin.url", false),
                  "https://example.org/s.rar");
    }
}

TEST_F(RarExtractionTest, AStopEndsBsdtarAndRemovesTheStagingFolder) {
    // A stored entry of 64 MiB, streamed in pieces: stopped after the first report.
    const fs::path archive = destination / "large.rar";
    ASSERT_EQ(std::system(("python3 - <<'PY'\nimport sys\nsys.path.insert(0, '" +
                           fs::path(CORVELLA_RAR_FIXTURE_WRITER).parent_path().native() +
                           "')\nimport rar_fixtures as r\n"
                           "data = bytes(range(256)) * (1 << 18)\n"
                           "open('" +
                           archive.native() +
                           "', 'wb').write(r.rar4_archive([r.rar4_file('large.bin', data)]))\n"
                           "PY")
                              .c_str()),
              0);
    std::stop_source stop;
    const auto started = std::chrono::steady_clock::now();
    const auto stopped = attempt(
        "large.rar", [&stop](const SevenZipProgress&) { stop.request_stop(); }, stop.get_token());
    EXPECT_FALSE(stopped) << "the extraction was not stopped";
    if (!stopped) {
        EXPECT_EQ(stopped.kind(), ExtractFailure::Kind::cancelled);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_FALSE(fs::exists(destination / "large.bin"));
    fs::remove(archive);
}

// Without bsdtar and without a 7-Zip RAR handler nothing opens RAR: neither the desktop entry nor
// the claimed types name it, and a RAR archive is not one Corvella can open.
TEST_F(RarExtractionTest, WithoutBsdtarRarIsNeitherClaimedNorOpened) {
    auto& sim = test::simulatedHost();
    const std::set<std::string> rarTypes(ArchiveDesktopEntry::rarMimeTypes.begin(),
                                         ArchiveDesktopEntry::rarMimeTypes.end());
    const auto claimsRar = [&] {
        const auto types = ArchiveDefaults::types(test::extractServices());
        return std::any_of(types.begin(), types.end(),
                           [&](const std::string& type) { return rarTypes.contains(type); });
    };
    const std::string own(ArchiveDesktopEntry::desktopId);
    EXPECT_EQ(RarSupport::reader(test::extractServices()), RarSupport::Reader::bsdtar);
    EXPECT_TRUE(claimsRar());
    ArchiveDefaults::installDesktopEntry(test::extractServices());
    EXPECT_NE(sim.defaultApplications.entries[own].find("application/vnd.rar;"), std::string::npos);

    sim.childProcesses.placeExecutable("bsdtar", std::nullopt);
    EXPECT_EQ(RarSupport::reader(test::extractServices()), RarSupport::Reader::none);
    EXPECT_FALSE(claimsRar());
    EXPECT_EQ(ArchiveDefaults::types(test::extractServices()).size(),
              ArchiveDesktopEntry::mimeTypes.size() - ArchiveDesktopEntry::rarMimeTypes.size());
    ArchiveDefaults::installDesktopEntry(test::extractServices());
    const std::string entry = sim.defaultApplications.entries[own];
    EXPECT_EQ(entry.find("vnd.rar"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("x-rar"), std::string::npos) << entry;
    EXPECT_NE(entry.find("application/x-7z-compressed;"), std::string::npos);
    EXPECT_EQ(failureOf("stored4.rar"), ExtractFailure::notAnArchive());
}

// A 7-Zip that lists the RAR formats without RAR's codecs (Debian 13's 7z keeps them in a package
// of its own) would unpack stored entries only: bsdtar reads RAR there.
TEST_F(RarExtractionTest, ASevenZipWithRarFormatsButNoRarCodecsLeavesRarToBsdtar) {
    if (!RarSupport::bsdtarPath(test::extractServices().childProcesses))
        GTEST_SKIP() << "bsdtar is not installed";
    const test::TemporaryDirectory tools;
    const fs::path helper = tools.path() / "7zz";
    std::ofstream(helper) << "#!/bin/sh\n"
                             "printf 'Formats:\\n 0  ...F......  Rar      rar r00   R a r ! 1A 07 00\\n'\n"
                             "printf ' 0  ...F......  Rar5     rar r00   R a r ! 1A 07 01 00\\n'\n"
                             "printf '\\nCodecs:\\n 0    D  40202 BZip2\\n'\n";
    fs::permissions(helper, fs::perms::owner_all);
    test::simulatedHost().childProcesses.placeExecutable("7zz", helper);
    EXPECT_EQ(RarSupport::reader(test::extractServices()), RarSupport::Reader::bsdtar);
}

// A 7-Zip whose list of formats names RAR extracts RAR archives itself, and bsdtar is not asked.
TEST_F(RarExtractionTest, ASevenZipWithARarHandlerIsPreferred) {
    const test::TemporaryDirectory tools;
    const fs::path helper = tools.path() / "7zz";
    std::ofstream(helper) << "#!/bin/sh\n"
                             "if [ \"$1\" = i ]; then\n"
                             "  printf 'Formats:\\n    ...F......  Rar      rar r00   R a r ! 1A 07 00\\n'\n"
                             "  printf '\\nCodecs:\\n 0    D  40303 Rar3\\n'\n"
                             "  exit 0\n"
                             "fi\n"
                             "exec " + test::sevenZipCommand() + " \"$@\"\n";
    fs::permissions(helper, fs::perms::owner_all);
    auto& sim = test::simulatedHost();
    sim.childProcesses.placeExecutable("7zz", helper);
    EXPECT_EQ(RarSupport::reader(test::extractServices()), RarSupport::Reader::sevenZip);
    sim.childProcesses.placeExecutable("bsdtar", std::nullopt);
    EXPECT_TRUE(RarSupport::opensRar(test::extractServices()));

    // Debian's own 7-Zip behind it has no handler after all: the run fails, but it was 7-Zip's.
    EXPECT_TRUE(failureOf("stored4.rar").has_value());
    bool ranSevenZipOnRar = false;
    for (const auto& launch : sim.childProcesses.launches())
        ranSevenZipOnRar = ranSevenZipOnRar || std::find(launch.arguments.begin(), launch.arguments.end(),
                                                         "-tRar") != launch.arguments.end();
    EXPECT_TRUE(ranSevenZipOnRar);
    const auto programs = programsRun();
    EXPECT_EQ(
        std::count_if(programs.begin(), programs.end(),
                      [](const std::string& program) { return program.find("bsdtar") != std::string::npos; }),
        0);
}

} // namespace
