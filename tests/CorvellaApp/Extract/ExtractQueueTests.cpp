// The extraction queue over the real pipeline and the real 7zz, on tiny archives made here.
#include "CorvellaApp/Extract/ExtractController.h"

#include "tests/support/SevenZipProgram.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"
#include "tests/support/SpecialFiles.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using State = ExtractController::State;
using Kind = ExtractController::State::Kind;

// Makes a path one shell word. Inside single quotes the shell treats everything literally except
// the quote itself, so each quote in the path closes the word, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
std::string quoted(const fs::path& path) {
    std::string text = "'";
    for (char c : path.native())
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// A file that can't be opened reads as an empty string, so comparing with non-empty text also
// fails when the file was never written.
std::string read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Looks at direct children of the folder, not deeper. The folder must exist, since
// directory_iterator throws otherwise; the fixture's constructor creates the downloads folder for
// this.
bool hasStaging(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().native().starts_with(".Corvella-"))
            return true;
    return false;
}

// Holds one controller wired to the simulated host, with its folders under a temporary directory.
// Window, chooser and reveal calls are recorded in plain fields that the tests read after
// waitUntil() has drained the main queue.
class ExtractQueueTest : public ::testing::Test {
protected:
    ExtractQueueTest() : controller(dependencies()) {
        fs::create_directories(source);
        fs::create_directories(downloads);
        fs::create_directories(chosen);
        fs::create_directories(folder.file("data"));
    }
    ~ExtractQueueTest() override {
        // However a test ends, no run is left behind and no staging folder stays.
        controller.stop();
        // The run ends through work on the main queue, so the queue has to keep turning here
        // before the members the callbacks point at are destroyed.
        waitUntil([this] { return !controller.workerRunning(); });
        EXPECT_FALSE(hasStaging(downloads));
    }

    // Runs while the members are still being initialised, which works because controller is
    // declared last. The lambdas capture this and read the fields when called, so a test can still
    // set trash after construction.
    ExtractController::Dependencies dependencies() {
        // The pipeline asks the main thread for passwords while 7zz runs: it needs threads of its own.
        test::simulatedHost().executor.runOnThreads();
        const ExtractServices system = test::extractServices();
        ExtractController::Dependencies made = ExtractController::servicesOf(system);
        made.extract = ExtractController::pipeline(system, pipelineOwner);
        made.showWindow = [] {};
        made.closeWindow = [this] { ++closed; };
        made.isWindowVisible = [] { return true; };
        // Answers at once, inside the call, with the same folder every time; the counter lets a
        // test tell one request from two.
        made.chooseFolder = [this](const fs::path&, std::function<void(std::optional<fs::path>)> reply) {
            ++choosers;
            reply(chosen);
        };
        made.trashArchives = [this] { return trash; };
        made.moveToTrash = [&tree = system.fileTree](const std::vector<fs::path>& parts) {
            return ExtractController::moveToTrash(tree, parts);
        };
        made.reveal = [this](const std::vector<fs::path>& paths) { revealed = paths; };
        made.addToShelf = [](const std::vector<fs::path>&) {};
        return made;
    }

    // Packs `files` (name, contents) with 7-Zip into the downloads folder.
    fs::path pack(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                  const std::string& switches = "") {
        // Empties the source folder so that files from an earlier pack() don't end up in this
        // archive. It comes back in the loop below, as the parent of the first file.
        fs::remove_all(source);
        for (const auto& [file, contents] : files) {
            // For "b/c.txt" this creates source/b; for "a.txt" it creates source itself.
            fs::create_directories((source / file).parent_path());
            std::ofstream(source / file, std::ios::binary) << contents;
        }
        const fs::path archive = downloads / name;
        // Changing into the source folder and packing "." keeps the stored names relative, such as
        // b/c.txt. Standard output is dropped, but errors still reach the test log.
        const std::string command = "cd " + quoted(source) + " && " + test::sevenZipCommand() + " a -bso0 -bsp0 " + switches + " " +
                                    quoted(archive) + " . >/dev/null";
        // An ASSERT can't be used here, because it returns without a value and this method returns
        // a path.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return archive;
    }

    // Runs the main queue until `done` holds; the pipeline works on its own threads meanwhile.
    template <typename Condition> bool waitUntil(Condition done) {
        // The limit turns a stuck run into a false result instead of a test that hangs. The steady
        // clock keeps it right when the system time changes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            test::simulatedHost().mainQueue.runUntilIdle();
            if (done())
                return true;
            // A short pause gives the pipeline's threads time to post more work without spinning
            // the processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    Kind kindOf(std::size_t row) const { return controller.items().at(row).state.kind; }
    // Checks the size first because kindOf() throws for a missing row, and a poll may come before
    // the row exists or after the list was emptied.
    bool rowIs(std::size_t row, Kind kind) const { return controller.items().size() > row && kindOf(row) == kind; }

    test::TemporaryDirectory folder;
    // The freedesktop Trash lives under XDG_DATA_HOME, so trashed archives stay inside the
    // temporary directory instead of reaching the user's own Trash. It needs folder, declared
    // above it.
    test::ScopedEnvironment dataHome{"XDG_DATA_HOME", folder.file("data").c_str()};
    fs::path source = folder.file("source");
    fs::path downloads = folder.file("Downloads");
    fs::path chosen = folder.file("Chosen");
    bool trash = false;
    int closed = 0;
    int choosers = 0;
    std::vector<fs::path> revealed;
    // What the pipeline hands back goes to the test for as long as the queue lives.
    host::Lifetime pipelineOwner;
    // Must stay the last member: its initialiser calls dependencies(), which uses pipelineOwner
    // and hands out this. Being last also means it is destroyed first, before the fields its
    // callbacks write to.
    ExtractController controller;
};

// Covers both placements: an archive with a single entry lands straight in the downloads folder,
// while one with two top-level entries, b and d.txt, gets a folder named after the archive.
TEST_F(ExtractQueueTest, ABatchIsExtractedInOrderThenRevealedAndTheArchivesTrashed) {
    trash = true;
    const fs::path one = pack("one.zip", {{"a.txt", "alpha"}}, "-tzip");
    const fs::path two = pack("two.7z", {{"b/c.txt", "gamma"}, {"d.txt", "delta"}});
    controller.open({one, two}, false);
    ASSERT_TRUE(waitUntil([this] { return !controller.workerRunning(); }));
    ASSERT_EQ(controller.items().size(), 0u) << "the window closed itself, emptying the list";
    EXPECT_EQ(closed, 1);
    // One path per archive, in the order the batch was opened, and for the second one the folder
    // rather than its contents.
    EXPECT_EQ(revealed, (std::vector<fs::path>{downloads / "a.txt", downloads / "two"}));
    EXPECT_EQ(read(downloads / "a.txt"), "alpha");
    EXPECT_EQ(read(downloads / "two" / "b" / "c.txt"), "gamma");
    // The archives are in the freedesktop Trash, each with the record the file manager restores from.
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(two));
    const fs::path trashFolder = folder.file("data/Trash");
    EXPECT_TRUE(fs::exists(trashFolder / "files" / "one.zip"));
    const std::string info = read(trashFolder / "info" / "one.zip.trashinfo");
    EXPECT_NE(info.find("[Trash Info]"), std::string::npos);
    // A trash record percent-encodes its path, so this plain comparison relies on a temporary path
    // with no characters that need encoding.
    EXPECT_NE(info.find("Path=" + one.native()), std::string::npos) << info;
}

TEST_F(ExtractQueueTest, APasswordIsAskedForRefusedAndAskedAgainThenTheRowIsDone) {
    // With -mhe=on the headers are encrypted too, so even the list of names can't be read without
    // the password.
    const fs::path locked = pack("locked.7z", {{"s.txt", "secret"}, {"t.txt", "more"}}, "-psesame -mhe=on");
    controller.open({locked}, false);
    ASSERT_TRUE(waitUntil([this] { return rowIs(0, Kind::needsPassword); }));
    EXPECT_EQ(controller.items()[0].state, State::needsPassword(false));
    controller.answerPassword("wrong");
    // The kind alone would already match the first prompt, before the answer was handled. Waiting
    // for the wrong flag as well proves that this is the second prompt.
    ASSERT_TRUE(waitUntil([this] { return rowIs(0, Kind::needsPassword) && controller.items()[0].state.wrong; }));
    controller.answerPassword("sesame");
    ASSERT_TRUE(waitUntil([this] { return !controller.workerRunning(); }));
    EXPECT_EQ(read(downloads / "locked" / "s.txt"), "secret");
    EXPECT_TRUE(fs::exists(locked)) << "the Trash setting is off";
}

TEST_F(ExtractQueueTest, StopAtThePasswordPromptStopsThisRowAndEveryWaitingOne) {
    const fs::path locked = pack("locked.7z", {{"s.txt", "secret"}, {"t.txt", "more"}}, "-psesame -mhe=on");
    const fs::path next = pack("next.zip", {{"n.txt", "next"}}, "-tzip");
    controller.open({locked, next}, false);
    // Stopping only after the prompt appears pins the case: the first row is waiting for an answer
    // and the second hasn't had its turn.
    ASSERT_TRUE(waitUntil([this] { return rowIs(0, Kind::needsPassword); }));
    controller.stop();
    ASSERT_TRUE(waitUntil([this] { return !controller.workerRunning(); }));
    ASSERT_EQ(controller.items().size(), 2u) << "stopped rows stay until the window closes";
    EXPECT_EQ(kindOf(0), Kind::stopped);
    EXPECT_EQ(kindOf(1), Kind::stopped);
    // The archive has a single entry, so an extraction would have put n.txt right here.
    EXPECT_FALSE(fs::exists(downloads / "n.txt"));
    EXPECT_EQ(closed, 0);
}

TEST_F(ExtractQueueTest, AReadOnlyFolderOffersTheChooserOnceAndExtractsWhereTheUserChose) {
    const fs::path archive = pack("one.zip", {{"a.txt", "alpha"}}, "-tzip");
    // The chosen folder reads as read-only too: the row fails with no second chooser.
    test::simulatedHost().fileOperations.readOnly = true;
    // The downloads folder is refused, the chooser replies with the other folder, and that one is
    // refused as well, which ends the row instead of asking again.
    controller.open({archive}, false);
    ASSERT_TRUE(waitUntil([this] { return rowIs(0, Kind::failed); }));
    EXPECT_EQ(choosers, 1);
    EXPECT_EQ(controller.items()[0].state.message, "Corvella can't write to this folder.");

    test::simulatedHost().fileOperations.readOnly = false;
    // Clears the failed row, so the next open() starts with an empty list. With the folder
    // writable again, the same archive goes to the downloads folder.
    controller.windowWillClose();
    controller.open({archive}, false);
    ASSERT_TRUE(waitUntil([this] { return !controller.workerRunning(); }));
    EXPECT_EQ(read(downloads / "a.txt"), "alpha");
}

TEST_F(ExtractQueueTest, BadInputEndsInAClearRowStateWithNothingWritten) {
    const fs::path notArchive = downloads / "notes.zip";
    std::ofstream(notArchive) << "just some text, no archive at all";
    // Stored without compression, the 40000 repeated letters keep their full size, so cutting the
    // file in half below falls inside the data and also removes the directory that a zip keeps at
    // its end.
    const fs::path truncated = pack("cut.zip", {{"big.txt", std::string(40000, 'z')}}, "-tzip -mx0");
    fs::resize_file(truncated, fs::file_size(truncated) / 2);
    const fs::path gone = pack("gone.zip", {{"g.txt", "g"}}, "-tzip");
    // Its 4096 bytes don't fit in the 100 bytes of free space set below.
    const fs::path full = pack("full.7z", {{"f.txt", std::string(4096, 'f')}});
    controller.open({notArchive, truncated, gone, full}, false);
    // Deleted while it waits in the queue.
    fs::remove(gone);
    test::simulatedHost().fileOperations.freeSpace = 100;
    ASSERT_TRUE(waitUntil([this] { return !controller.workerRunning(); }));
    ASSERT_EQ(controller.items().size(), 4u);
    // The second text is a filler that keeps the indexes equal to the row numbers; the message of
    // the truncated archive isn't compared.
    const std::vector<QString> messages = {
        "This isn't an archive Corvella can open.",
        "",
        "gone.zip isn't there. It may have been moved or deleted.",
        "There isn't enough free space on the disk.",
    };
    // The truncated archive may end in either of two ways: failed, or done with the damaged flag.
    // The other three rows must fail.
    for (std::size_t row = 0; row < 4; ++row)
        EXPECT_TRUE(kindOf(row) == Kind::failed || (row == 1 && kindOf(row) == Kind::done &&
                                                    controller.items()[row].state.damaged))
            << row;
    EXPECT_EQ(controller.items()[0].state.message, messages[0]);
    EXPECT_EQ(controller.items()[2].state.message, messages[2]);
    EXPECT_EQ(controller.items()[3].state.message, messages[3]);
    EXPECT_FALSE(fs::exists(downloads / "f.txt"));
    EXPECT_FALSE(fs::exists(downloads / "g.txt"));
    EXPECT_EQ(closed, 0) << "a batch with failures keeps the window open";
}

// A FIFO handed over as an archive fails its own row at once; the queue goes on with what comes
// after it, and so does the next run.
TEST_F(ExtractQueueTest, AFifoFailsItsRowAndTheArchiveQueuedAfterItIsExtracted) {
    // Opening a FIFO for reading blocks until something opens it for writing, so a pipeline that
    // simply opened this path would never return.
    const fs::path fifo = downloads / "f.zip";
    ASSERT_TRUE(test::makeFifo(fifo));
    const fs::path good = pack("good.zip", {{"a.txt", "alpha"}}, "-tzip");
    controller.open({fifo}, false);
    // A second open() adds to the current list instead of replacing it, which is why two rows are
    // expected below.
    controller.open({good}, false);
    // The result is kept instead of asserted at once, because a blocked reader has to be released
    // before the test may return.
    const bool ended = waitUntil([this] { return !controller.workerRunning(); });
    if (!ended) {
        // Let the reader that waits on the FIFO go, so that the test ends.
        test::releaseReaders({fifo});
        FAIL() << "the queue waits on the FIFO";
    }
    ASSERT_EQ(controller.items().size(), 2u);
    EXPECT_EQ(controller.items()[0].state, State::failed("f.zip isn't a file Corvella can open."));
    EXPECT_EQ(kindOf(1), Kind::done);
    EXPECT_EQ(read(downloads / "a.txt"), "alpha");
    EXPECT_EQ(closed, 0) << "a batch with failures keeps the window open";

    fs::create_directory(downloads / "folder.zip");
    const fs::path next = pack("next.zip", {{"n.txt", "next"}}, "-tzip");
    // Drops the two rows of the first run; without it the size check below would count them too.
    controller.windowWillClose();
    controller.open({downloads / "folder.zip", next}, false);
    ASSERT_TRUE(waitUntil([this] { return !controller.workerRunning(); }));
    ASSERT_EQ(controller.items().size(), 2u);
    EXPECT_EQ(controller.items()[0].state, State::failed("folder.zip isn't a file Corvella can open."));
    EXPECT_EQ(read(downloads / "n.txt"), "next");
}

} // namespace
} // namespace corvella
