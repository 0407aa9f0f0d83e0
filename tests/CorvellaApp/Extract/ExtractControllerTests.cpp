/*
 * Drives an ExtractController through its queue with no real extraction, window, folder chooser or
 * Trash behind it. The fixture hands the controller lambdas that record each call in fixture
 * members, and a test plays the extraction itself by calling the callbacks kept in the latest
 * recorded run. What those callbacks hand over reaches the controller through the simulated main
 * queue, so a test opens archives, acts on the current run, drains the queue and then checks row
 * states and recorders. Controllers built inside a test share the same recorders as the fixture's
 * own, which then stays idle.
 */
#include "CorvellaApp/Extract/ExtractController.h"

#include "tests/support/HeldLane.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"
#include "tests/support/TemporaryDirectory.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using State = ExtractController::State;
using Kind = ExtractController::State::Kind;

// The pipeline as the test scripts it: every run waits until the test completes it.
struct PipelineRun {
    fs::path archive;
    // Holds the folder picked in the chooser when the run is a second attempt after a failed
    // write.
    std::optional<fs::path> into;
    SevenZipProcess::Progress progress;
    // Takes a callback for the answer; that callback gets nullopt when no password will come.
    SevenZipProcess::PasswordSource password;
    // A token shares its state with its source, so a test can still see a stop requested long
    // after the run was recorded.
    std::stop_token stop;
    // The queue stays on this row until the test calls it, which is how a test holds a run open.
    ExtractController::Completion completion;
};

// Declares the recorders before the controller because the dependencies capture `this` and write
// into them.
class ExtractControllerTest : public ::testing::Test {
protected:
    ExtractControllerTest() : controller(dependencies()) {}

    // Archives go to the Trash on `trashLane`, which the simulated pool runs inline.
    ExtractController::Dependencies
    dependencies(host::Lane& trashLane = test::simulatedHost().executor.pool()) {
        // Queue, log and file operations come from the simulated host, so a test can drain the
        // queue and read the log lines afterwards.
        const ExtractServices system = test::extractServices();
        ExtractController::Dependencies made{.mainQueue = system.mainQueue,
                                             .log = system.log,
                                             .fileOperations = system.fileOperations,
                                             .trashLane = trashLane};
        made.extract = [this](const fs::path& archive, const std::optional<fs::path>& into,
                              SevenZipProcess::Progress progress, SevenZipProcess::PasswordSource password,
                              std::stop_token stop, ExtractController::Completion completion) {
            // Runs are appended and not replaced, so `runs.size()` counts the attempts and an
            // index gives their order, retries included.
            runs.push_back({archive, into, std::move(progress), std::move(password), stop, std::move(completion)});
        };
        // Both numbers are read at the moment of the call, which is what lets a test prove the
        // order against `showWindow` and `extract`.
        made.prepare = [this] { prepared.push_back({shown, runs.size()}); };
        made.showWindow = [this] {
            ++shown;
            visible = true;
        };
        // Only flips the flag and does not call `windowWillClose`, so a list found empty after a
        // finished batch was emptied by the controller itself.
        made.closeWindow = [this] {
            ++closed;
            visible = false;
        };
        made.isWindowVisible = [this] { return visible; };
        // Leaves the question open: the reply is kept for the test to call, with a folder or with
        // nullopt for a declined chooser.
        made.chooseFolder = [this](const fs::path& archive, std::function<void(std::optional<fs::path>)> chosen) {
            choosers.push_back(archive);
            chooserReply = std::move(chosen);
        };
        // Read through `this` at each call, so a test may switch `trash` on after the controller
        // was built.
        made.trashArchives = [this] { return trash; };
        // Records the attempt even when it is set to fail. A returned text is the error; nullopt
        // means the move worked.
        made.moveToTrash = [this](const std::vector<fs::path>& parts) -> std::optional<std::string> {
            trashed.push_back(parts);
            return trashError;
        };
        made.reveal = [this](const std::vector<fs::path>& paths) { revealed.push_back(paths); };
        made.addToShelf = [this](const std::vector<fs::path>& paths) { shelved.push_back(paths); };
        return made;
    }

    // The stream is a temporary that closes at the end of its statement, so the file is on disk
    // before the path is returned. Its content doesn't matter, since no run reads it.
    fs::path file(const std::string& name) {
        const fs::path path = folder.path() / name;
        std::ofstream(path) << "x";
        return path;
    }
    // Also runs what the queued work itself posts, so a completion and the start of the next row
    // are both over on return.
    void settle() { test::simulatedHost().mainQueue.runUntilIdle(); }
    // Needs at least one recorded run, and the reference lasts only until the next one is
    // appended.
    PipelineRun& current() { return runs.back(); }
    // Draining the queue may begin the next run, so after this call `current()` can mean another
    // archive or another attempt.
    void complete(ExtractController::Outcome outcome) {
        current().completion(std::move(outcome));
        settle();
    }
    // Pass nullopt for an archive that held nothing. The run's own archive is reported as the
    // single part, so that path is what a move to the Trash receives.
    void succeed(std::optional<fs::path> item, bool damaged = false) {
        complete(ArchiveExtractor::Result{.item = std::move(item), .parts = {current().archive}, .damaged = damaged});
    }
    // Asks for a password as 7-Zip would; the answer lands in the returned slot once given.
    std::shared_ptr<std::optional<std::optional<std::string>>> askPassword() {
        // Two optionals keep three cases apart: outer empty means not answered yet, inner empty
        // means answered with no password, and a string is the password. The slot is shared
        // because the callback stays in the controller after this method returns.
        auto answer = std::make_shared<std::optional<std::optional<std::string>>>();
        current().password([answer](std::optional<std::string> password) { *answer = std::move(password); });
        settle();
        return answer;
    }
    // `at` throws when the row is gone, for example after a finished batch emptied the list, where
    // plain indexing would be undefined.
    State state(std::size_t index) const { return controller.items().at(index).state; }

    test::TemporaryDirectory folder;
    std::vector<PipelineRun> runs;
    // For each call of `prepare`: how often the window had been shown and how many runs had begun.
    std::vector<std::pair<int, std::size_t>> prepared;
    int shown = 0;
    int closed = 0;
    bool visible = false;
    std::vector<fs::path> choosers;
    // Holds the latest reply alone; a second chooser would overwrite it.
    std::function<void(std::optional<fs::path>)> chooserReply;
    bool trash = false;
    // Empty means that moves to the Trash succeed.
    std::optional<std::string> trashError;
    std::vector<std::vector<fs::path>> trashed;
    std::vector<std::vector<fs::path>> revealed;
    std::vector<std::vector<fs::path>> shelved;
    // Must stay the last member. It is built after the recorders its dependencies write to, and
    // destroyed before them, so calls made while it ends still find them alive.
    ExtractController controller;
};

TEST_F(ExtractControllerTest, QueuesAVolumeSetOnceWhicheverPartsArriveAndAllowsANewRowOnceFinished) {
    const fs::path first = file("photos.part1.rar");
    const fs::path second = file("photos.part2.rar");
    const fs::path other = file("notes.zip");

    // Four paths make two rows: both volumes share the key photos.part1.rar, and notes.zip is
    // given twice.
    controller.open({second, first, other, other}, false);
    controller.open({first}, false);
    ASSERT_EQ(controller.items().size(), 2u);
    EXPECT_EQ(controller.items()[0].url, second); // the part that arrived first is shown
    EXPECT_EQ(controller.items()[1].url, other);
    EXPECT_EQ(shown, 2); // a repeat still brings the window forward
    // One run for two rows: the second waits until the first has ended.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(state(0), State::working());
    EXPECT_EQ(state(1), State::waiting());

    // The queue moves on to notes.zip, so the batch is still going when the set returns and the
    // failed row keeps its place at index 0.
    complete(ExtractFailure::damaged());
    controller.open({first}, false); // its row failed: the set may come again
    ASSERT_EQ(controller.items().size(), 3u);
    EXPECT_EQ(state(0), State::failed("The archive is damaged."));
}

// What extractions need once is readied as soon as archives are queued, before the window shows
// and the first run begins; an open that queues nothing new readies nothing.
TEST_F(ExtractControllerTest, QueuingArchivesReadiesTheRunsBeforeTheWindowShowsAndTheFirstRunBegins) {
    const fs::path archive = file("notes.zip");
    controller.open({archive}, false);
    controller.open({archive}, false);
    EXPECT_EQ(prepared, (std::vector<std::pair<int, std::size_t>>{{0, 0}}));
    ASSERT_EQ(runs.size(), 1u);
    controller.open({file("more.zip")}, false);
    // By now two opens have shown the window and one run has begun, hence {2, 1}; the repeated
    // open in between added no entry.
    EXPECT_EQ(prepared, (std::vector<std::pair<int, std::size_t>>{{0, 0}, {2, 1}}));
}

TEST_F(ExtractControllerTest, KeyOfAnArchiveInAFolderThatCannotBeListedIsItsOwnName) {
    // With no listing to consult, the part number is still turned into 1 from the name alone,
    // while a.zip has no part number and comes back unchanged.
    EXPECT_EQ(
        ExtractController::firstPart(test::simulatedHost().fileOperations, "/no/such/folder/a.part2.rar"),
        "/no/such/folder/a.part1.rar");
    EXPECT_EQ(ExtractController::firstPart(test::simulatedHost().fileOperations, "/no/such/folder/a.zip"),
              "/no/such/folder/a.zip");
    // Here the folder can be listed and the first volume exists, so the key of b.7z.002 is the
    // path of b.7z.001.
    file("b.7z.001");
    file("b.7z.002");
    EXPECT_EQ(ExtractController::firstPart(test::simulatedHost().fileOperations, folder.path() / "b.7z.002"),
              (folder.path() / "b.7z.001").string());
}

TEST_F(ExtractControllerTest, WorksRowsInOrderAndReportsProgressOnlyWhileWorking) {
    controller.open({file("a.zip"), file("b.zip")}, false);
    // Attached after the open, so the signals of queuing aren't counted and one progress report
    // must give exactly one change.
    QSignalSpy changes(&controller, &ExtractController::itemsChanged);
    current().progress({.percent = 40, .item = "docs/readme.txt"});
    settle();
    EXPECT_EQ(state(0), State::working(40, "docs/readme.txt"));
    EXPECT_EQ(changes.count(), 1);

    // Copied before the row finishes, because afterwards `current()` is the run of b.zip.
    const auto stale = current().progress;
    succeed(folder.path() / "a");
    stale({.percent = 90, .item = std::nullopt}); // arrives after the row finished
    settle();
    EXPECT_EQ(state(0), State::done(folder.path() / "a", false));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].archive, folder.path() / "b.zip");
    // Still without a percentage: the late 90 reached neither the finished row nor the one now
    // working.
    EXPECT_EQ(state(1), State::working());
}

TEST_F(ExtractControllerTest, PasswordsAreAskedRememberedAndRetriedByWhoGaveThem) {
    controller.open({file("a.zip"), file("b.zip")}, false);
    auto answer = askPassword();
    EXPECT_EQ(state(0), State::needsPassword(false));
    controller.answerPassword("typo");
    // Checked without draining the queue: the answer is passed on within `answerPassword` itself.
    EXPECT_EQ(*answer, std::optional<std::string>("typo"));
    EXPECT_EQ(state(0), State::working());

    complete(ExtractFailure::wrongPassword());
    ASSERT_EQ(runs.size(), 2u); // a typed password was refused: ask again, saying so
    answer = askPassword();
    EXPECT_EQ(state(0), State::needsPassword(true));
    controller.answerPassword("secret");
    // b.zip is still to come, so the batch goes on and "secret" stays remembered.
    succeed(folder.path() / "a");

    // The next archive opens with the remembered password: no prompt at all.
    QSignalSpy changes(&controller, &ExtractController::itemsChanged);
    answer = askPassword();
    EXPECT_EQ(*answer, std::optional<std::string>("secret"));
    EXPECT_EQ(state(1), State::working());
    EXPECT_EQ(changes.count(), 0);

    // Refused this time: the user is asked with the plain prompt, not the wrong-password one.
    complete(ExtractFailure::wrongPassword());
    // The refused password came from memory and not from a prompt on this row, so the flag is
    // false, unlike the true after "typo". The question goes to a fresh run of b.zip, the fourth
    // in all.
    askPassword();
    EXPECT_EQ(state(1), State::needsPassword(false));
}

TEST_F(ExtractControllerTest, AWrongPasswordReportWithoutAPasswordGivenFailsInsteadOfRetryingForEver) {
    controller.open({file("a.zip")}, false);
    // No password was asked for, so another attempt would meet the same report; the row fails with
    // the general text after a single run.
    complete(ExtractFailure::wrongPassword());
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(state(0), State::failed("The archive couldn't be extracted."));
    EXPECT_FALSE(controller.workerRunning());
}

TEST_F(ExtractControllerTest, SkipStopsOnlyThatRowAndStopEndsEveryWaitingRowAndResolvesThePrompt) {
    controller.open({file("a.zip"), file("b.zip"), file("c.zip")}, false);
    auto answer = askPassword();
    // nullopt is a skip. It answers the prompt and leaves the row to end when its run reports back
    // as cancelled.
    controller.answerPassword(std::nullopt);
    ASSERT_TRUE(answer->has_value()); // the pipeline then ends the attempt
    EXPECT_EQ(**answer, std::nullopt);
    complete(ExtractFailure::cancelled());
    EXPECT_EQ(state(0), State::stopped());
    EXPECT_EQ(state(1), State::working());

    answer = askPassword();
    QSignalSpy running(&controller, &ExtractController::workerRunningChanged);
    // Stops with b.zip at its prompt and c.zip waiting, so one call has to deal with a running
    // row, an open prompt and a row without a run.
    controller.stop();
    ASSERT_TRUE(answer->has_value()); // no continuation is left waiting
    EXPECT_EQ(**answer, std::nullopt);
    EXPECT_TRUE(current().stop.stop_requested());
    complete(ExtractFailure::cancelled());
    EXPECT_EQ(state(1), State::stopped());
    EXPECT_EQ(state(2), State::stopped());
    EXPECT_FALSE(controller.workerRunning());
    EXPECT_EQ(running.count(), 1);
    // a.zip and b.zip had one run each; c.zip was stopped without ever getting one.
    EXPECT_EQ(runs.size(), 2u);
}

// A queue that ends while its run goes on stops the run and answers "none" to every prompt, the
// one shown and the one still on its way; nothing that arrives afterwards reaches it.
TEST_F(ExtractControllerTest, AQueueThatEndsMidRunStopsItAnswersItsPromptsAndTakesNothingLater) {
    // A controller of its own, so that the test can destroy it while the fixture and its recorders
    // live on.
    auto ending = std::make_unique<ExtractController>(dependencies());
    ending->open({file("a.zip")}, false);
    ASSERT_EQ(runs.size(), 1u);
    const auto shown = askPassword();
    ASSERT_FALSE(shown->has_value());
    auto onItsWay = std::make_shared<std::optional<std::optional<std::string>>>();
    // Asked without draining the queue, so this prompt has not reached the controller when it is
    // destroyed, unlike the one before.
    current().password([onItsWay](std::optional<std::string> password) { *onItsWay = std::move(password); });
    current().progress({.percent = 50, .item = std::nullopt});

    ending.reset();
    EXPECT_TRUE(current().stop.stop_requested());
    // The prompt on display is answered during destruction, before the queue is drained; the one
    // on its way gets its answer only when the queue runs.
    ASSERT_TRUE(shown->has_value());
    EXPECT_EQ(**shown, std::nullopt);
    settle();
    ASSERT_TRUE(onItsWay->has_value());
    EXPECT_EQ(**onItsWay, std::nullopt);

    // The recorded callbacks outlive the controller, so a late success must have no effect: no
    // further run, no reveal, no closing.
    current().completion(ArchiveExtractor::Result{.item = folder.path() / "a", .parts = {current().archive}});
    settle();
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(revealed.empty());
    EXPECT_EQ(closed, 0);
}

TEST_F(ExtractControllerTest, ANewPromptResolvesAStaleOneFirst) {
    controller.open({file("a.zip")}, false);
    const auto first = askPassword();
    // Comes while the first question is still open. There is one place for an answer, so the first
    // caller is given nullopt instead of being left waiting, and "pw" goes to the second alone.
    const auto second = askPassword();
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(**first, std::nullopt);
    controller.answerPassword("pw");
    EXPECT_EQ(*second, std::optional<std::string>("pw"));
}

TEST_F(ExtractControllerTest, RowsHandedInWhileAStoppedWorkerEndsAreStoppedAndALaterOpenStartsAFreshWorker) {
    controller.open({file("a.zip")}, false);
    controller.stop();
    // The stop is requested but the first run hasn't reported back, so this row joins a worker
    // that is already ending and gets no run.
    controller.open({file("b.zip")}, false);
    EXPECT_EQ(runs.size(), 1u);
    complete(ExtractFailure::cancelled());
    EXPECT_EQ(state(1), State::stopped());

    // The stopped row doesn't block its archive from being queued again, so b.zip now appears at
    // index 1 as stopped and at index 2 as working.
    controller.open({folder.path() / "b.zip"}, false);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(state(2), State::working());
    EXPECT_TRUE(controller.workerRunning());
}

TEST_F(ExtractControllerTest, OffersTheFolderChooserOnceAndFailsWhenItIsDeclinedOrUnwritable) {
    struct Case {
        const char* name;
        bool choose;
    };
    for (const Case& c : {Case{"declined", false}, Case{"chosen folder unwritable", true}}) {
        SCOPED_TRACE(c.name);
        // Lets the counts start from zero in both cases. `current()` may not be used until the
        // open below has recorded a run.
        runs.clear();
        choosers.clear();
        controller.open({file(std::string(c.name) + ".zip")}, false);
        complete(ExtractFailure::cannotWrite());
        ASSERT_EQ(choosers.size(), 1u);
        if (c.choose) {
            chooserReply(folder.path() / "elsewhere");
            settle();
            ASSERT_EQ(runs.size(), 2u);
            // The chosen folder reaches the pipeline through `into` of a second run for the same
            // row.
            EXPECT_EQ(current().into, folder.path() / "elsewhere");
            complete(ExtractFailure::cannotWrite());
        } else {
            chooserReply(std::nullopt);
            settle();
        }
        // Still one after the second refusal: a row whose chosen folder can't be written either
        // fails without asking again.
        EXPECT_EQ(choosers.size(), 1u);
        EXPECT_EQ(controller.items().back().state, State::failed("Corvella can't write to this folder."));
        // Empties the list, so the next case doesn't start with this failed row in it.
        controller.windowWillClose();
    }
}

TEST_F(ExtractControllerTest, FailureTexts) {
    // `other` passes the given text through unchanged, which is why an empty one needs the general
    // sentence. File and part names must appear inside their sentences.
    const std::vector<std::pair<ExtractFailure, QString>> cases = {
        {ExtractFailure::missingPart("a.part2.rar"), "A part is missing: a.part2.rar. Put every part in the same folder."},
        {ExtractFailure::other("Headers Error"), "Headers Error"},
        {ExtractFailure::other(""), "The archive couldn't be extracted."},
        {ExtractFailure::noSpace(), "There isn't enough free space on the disk."},
        {ExtractFailure::notAnArchive(), "This isn't an archive Corvella can open."},
        {ExtractFailure::damaged(), "The archive is damaged."},
        {ExtractFailure::missingFile("nonexistent.zip"),
         "nonexistent.zip isn't there. It may have been moved or deleted."},
        {ExtractFailure::notAFile("f.zip"), "f.zip isn't a file Corvella can open."},
        {ExtractFailure::encrypted(), "This RAR archive is encrypted, which Corvella can't open."},
        {ExtractFailure::solidRar(), "This is a solid RAR archive, a kind Corvella can't open."},
        {ExtractFailure::oldRar(), "This RAR archive was made by an old version of RAR, which Corvella can't open."},
        {ExtractFailure::rarFeature(), "This RAR archive uses a feature of RAR that Corvella can't open."},
        {ExtractFailure::notPermitted("locked.zip"),
         "Corvella may not read locked.zip: its permissions don't let you open it."},
    };
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(ExtractController::message(failure), text);
}

TEST_F(ExtractControllerTest, ABatchThatEndedWellClosesRevealsAndHandsShelfRowsBack) {
    trash = true;
    const fs::path empty = file("empty.zip");
    controller.open({file("a.zip")}, false);
    controller.open({empty}, false);
    // The flag belongs to the open call, so one batch can mix rows to reveal with rows for the
    // shelf. All three opens end in one closing and one summary line.
    controller.open({file("shelf.zip")}, true);
    succeed(folder.path() / "a");
    succeed(std::nullopt); // an empty archive counts as extracted
    succeed(folder.path() / "shelf");

    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(controller.items().empty());
    // The empty archive produced no item, so its own path takes that place in the list; the shelf
    // row is left out here.
    EXPECT_EQ(revealed, (std::vector<std::vector<fs::path>>{{folder.path() / "a", empty}}));
    EXPECT_EQ(shelved, (std::vector<std::vector<fs::path>>{{folder.path() / "shelf"}}));
    // One call per archive, not one for the whole batch.
    EXPECT_EQ(trashed.size(), 3u);
    const auto lines = test::simulatedHost().log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().message, "extracted 3 of 3 archive(s)");
}

TEST_F(ExtractControllerTest, ADamagedOrFailedRowKeepsTheWindowOpenAndTheArchiveInPlace) {
    trash = true;
    controller.open({file("a.zip"), file("b.zip")}, false);
    // Damaged, yet a result: the row is done and its item is listed by `results()`, while the
    // failed b.zip adds nothing there.
    succeed(folder.path() / "a", true);
    complete(ExtractFailure::notAnArchive());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(revealed.empty());
    EXPECT_TRUE(trashed.empty());
    EXPECT_EQ(controller.results(), std::vector<fs::path>{folder.path() / "a"});
    EXPECT_EQ(state(1), State::failed("This isn't an archive Corvella can open."));
}

// Links left out are something the user must read, and the archive still holds them: the window
// stays open on the note and the archive stays where it is.
TEST_F(ExtractControllerTest, ARowThatLeftLinksOutKeepsTheWindowOpenAndTheArchiveInPlace) {
    trash = true;
    controller.open({file("a.rar")}, false);
    // Built by hand because `succeed` has no argument for links; the 2 must come back as the last
    // value of the done state.
    complete(ArchiveExtractor::Result{
        .item = folder.path() / "a", .parts = {current().archive}, .damaged = false, .linksLeftOut = 2});
    EXPECT_EQ(state(0), State::done(folder.path() / "a", false, 2));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(revealed.empty());
    EXPECT_TRUE(trashed.empty());
}

TEST_F(ExtractControllerTest, AFailedMoveToTheTrashIsLoggedAndTheRowStaysDone) {
    trash = true;
    trashError = "a.zip: permission denied";
    // The second archive keeps the batch going, so the first row is still in the list when its
    // state is read.
    controller.open({file("a.zip"), file("b.zip")}, false);
    succeed(folder.path() / "a");
    EXPECT_EQ(state(0), State::done(folder.path() / "a", false));
    bool logged = false;
    // Looks through all the lines, as the message needn't be the last one logged.
    for (const auto& line : test::simulatedHost().log.lines())
        logged |= line.message == "couldn't move an archive to the Trash: a.zip: permission denied";
    EXPECT_TRUE(logged);
}

// The archive is moved to the Trash on the lane, never on the main thread; the row shows done at
// once, the next archive starts once the move is over, and a failed move is still logged.
TEST_F(ExtractControllerTest, TheArchiveGoesToTheTrashOffTheMainThreadBeforeTheNextRun) {
    // Declared before the queue that uses it, so it is destroyed after it.
    test::HeldLane lane;
    ExtractController queue(dependencies(lane));
    trash = true;
    trashError = "a.zip: permission denied";
    const fs::path archive = file("a.zip");
    queue.open({archive, file("b.zip")}, false);
    succeed(folder.path() / "a");
    EXPECT_EQ(queue.items().at(0).state, State::done(folder.path() / "a", false));
    EXPECT_TRUE(trashed.empty()) << "the main thread moved the archive";
    // The move is handed over but held back, which separates "row done" from "archive moved".
    EXPECT_EQ(lane.size(), 1u);
    EXPECT_EQ(runs.size(), 1u) << "the next archive started before the first was moved";

    // Performs the move itself; its outcome, with the log line and the start of b.zip, is checked
    // only after the main queue has run too.
    lane.runAll();
    EXPECT_EQ(trashed, std::vector<std::vector<fs::path>>{{archive}});
    settle();
    bool logged = false;
    for (const auto& line : test::simulatedHost().log.lines())
        logged |= line.message == "couldn't move an archive to the Trash: a.zip: permission denied";
    EXPECT_TRUE(logged);
    EXPECT_EQ(queue.items().at(0).state, State::done(folder.path() / "a", false));
    EXPECT_EQ(runs.size(), 2u);
}

TEST_F(ExtractControllerTest, ClosingTheWindowStopsEmptiesTheListAndForgetsThePassword) {
    controller.open({file("a.zip")}, false);
    askPassword();
    controller.answerPassword("secret");
    succeed(folder.path() / "a"); // closes the window, which forgets the password

    controller.open({file("b.zip")}, false);
    askPassword();
    // The list was emptied, so b.zip is row 0. Had "secret" been kept, the row would be working
    // without a prompt.
    EXPECT_EQ(state(0), State::needsPassword(false));
    controller.windowWillClose();
    EXPECT_TRUE(controller.items().empty());
    EXPECT_TRUE(current().stop.stop_requested());
    // The row is already gone when its run reports back; the worker must still end.
    complete(ExtractFailure::cancelled());
    EXPECT_FALSE(controller.workerRunning());
}

} // namespace
} // namespace corvella
