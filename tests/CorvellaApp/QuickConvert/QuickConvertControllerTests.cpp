/*
 * Exercises the conversion queue on an engine that only records what it is asked to do, and then
 * the desktop entry that starts a conversion. The controller takes a file list in open(), starts
 * work in convert() and is moved on by the completions, which a test calls by hand to choose when
 * and how each conversion ends. Pictures run side by side up to a limit and videos follow one by
 * one; when a run ends, its new files go to the shelf if the list came from there. The last test
 * checks the entry's text against a simulated host.
 */
#include "CorvellaApp/QuickConvert/QuickConvertController.h"

#include "tests/support/FakeSettingsSource.h"
#include "tests/support/SimulatedHostFixture.h"
#include "tests/support/SimulatedServices.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace corvella {
namespace {

namespace fs = std::filesystem;
using State = QuickConvertController::State;
using Kind = QuickConvertController::State::Kind;
using QuickConverter::Failure;

// One picture conversion the controller asked for. An empty completion marks a run that has
// already been ended.
struct ImageRun {
    std::string source;
    QuickConverter::ImageOptions options;
    QuickConvertController::Completion completion;
};

// One video conversion. The stop token is kept so that a test can see the controller's request to
// stop, since nothing here reacts to it by itself.
struct VideoRun {
    std::string source;
    VideoPreset preset;
    std::function<void(double)> progress;
    std::stop_token stop;
    QuickConvertController::Completion completion;
};

// The queue on a scripted engine: every conversion waits until the test ends it.
class QuickConvertControllerTest : public ::testing::Test {
protected:
    // dependencies() runs before the controller exists. That works because the functions it makes
    // capture only `this` and use the members when they are called later.
    QuickConvertControllerTest() : controller(settingsSource, dependencies()) {}

    QuickConvertController::Dependencies dependencies() {
        QuickConvertController::Dependencies made{.log = test::simulatedHost().log};
        // Returning without calling the completion leaves the item working, which lets a test
        // count how many run at once.
        made.convertImage = [this](const std::string& source, const QuickConverter::ImageOptions& options,
                                   QuickConvertController::Completion completion) {
            images.push_back({source, options, std::move(completion)});
        };
        made.convertVideo = [this](const std::string& source, VideoPreset preset, std::function<void(double)> progress,
                                   std::stop_token stop, QuickConvertController::Completion completion) {
            videos.push_back({source, preset, std::move(progress), stop, std::move(completion)});
        };
        made.activeProcessors = [this] { return processors; };
        made.showWindow = [this] { ++shown; };
        // Calls back into the controller from inside its own close(), as a window that reports its
        // closing would, so close() has to cope with being re-entered.
        made.closeWindow = [this] {
            ++closed;
            controller.windowWillClose();
        };
        made.addToShelf = [this](const std::vector<std::string>& files) { shelf.push_back(files); };
        made.prepare = [this] { ++prepared; };
        return made;
    }

    std::vector<fs::path> pictures(int count) {
        std::vector<fs::path> files;
        for (int i = 0; i < count; ++i)
            files.push_back("/p/photo" + std::to_string(i) + ".png");
        return files;
    }

    // Counts items by state and not by recorded runs, because `images` also keeps the runs that
    // have ended.
    int working() const {
        return static_cast<int>(std::count_if(controller.items().begin(), controller.items().end(),
                                              [](const auto& item) { return item.state.kind == Kind::working; }));
    }

    // Ends the picture conversion of `source` with a new file beside it.
    void endImage(const std::string& source) {
        for (ImageRun& run : images)
            if (run.source == source && run.completion) {
                // The completion is taken out before it is called, because it may start the next
                // picture. That adds to `images` and can move its elements, leaving `run`
                // dangling, so nothing may touch `run` or go on with the loop afterwards. The
                // emptied completion also keeps a run from being ended twice.
                auto completion = std::exchange(run.completion, nullptr);
                completion(source + ".webp");
                return;
            }
        ADD_FAILURE() << "no running conversion of " << source;
    }

    // Read through activeProcessors and sets how many pictures run at once. Change it before
    // convert().
    int processors = 8;
    test::FakeSettingsSource settingsSource;
    // Refers into settingsSource, so it has to be declared after it; writing here changes what the
    // controller reads at the next convert().
    AppSettings& settings = settingsSource.current;
    std::vector<ImageRun> images;
    std::vector<VideoRun> videos;
    int shown = 0;
    int prepared = 0;
    int closed = 0;
    std::vector<std::vector<std::string>> shelf;
    // Declared last so that everything its functions write to is built before it and destroyed
    // after it.
    QuickConvertController controller;
};

TEST_F(QuickConvertControllerTest, OpeningListsTheFilesByKind) {
    controller.open({"/a/one.png", "/a/two.jpg", "/a/clip.mov", "/a/doc.pdf"}, true);
    ASSERT_EQ(controller.items().size(), 4u);
    EXPECT_EQ(controller.items()[0].state, State::waiting());
    EXPECT_EQ(controller.items()[2].kind, ConvertKind::video);
    // A file that can't be converted stays in the list, marked as such, so the items keep the
    // order and count of the files opened.
    EXPECT_EQ(controller.items()[3].state, State::unsupported());
    EXPECT_TRUE(controller.hasImages());
    EXPECT_TRUE(controller.hasVideos());
    EXPECT_FALSE(controller.isFinished());
    EXPECT_EQ(shown, 1);
}

// The converters are readied when the window lists something they convert, before any press of
// Convert, and not for a list of files none of which converts.
TEST_F(QuickConvertControllerTest, OpeningReadiesTheConvertersOnlyForFilesToConvert) {
    controller.open({"/a/doc.pdf", "/a/notes.txt"}, false);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(prepared, 0);
    controller.open({"/a/clip.mov"}, false);
    // The count rises once for each open that lists something to convert, and the empty run lists
    // show that readying starts no conversion.
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(videos.empty());
    controller.open({"/a/one.png"}, false);
    EXPECT_EQ(prepared, 2);
    EXPECT_TRUE(images.empty());
}

TEST_F(QuickConvertControllerTest, PicturesRunUpToTheLimitRefilledInOrderThenVideos) {
    settings.convertImageFormat = ImageFormat::avif;
    settings.convertQuality = 70;
    settings.convertVideoPreset = VideoPreset::h264_720p;
    std::vector<fs::path> files = pictures(20);
    // The video goes in at index 3, between pictures, to show that it still waits for all of them.
    files.insert(files.begin() + 3, "/v/first.mov");
    files.push_back("/v/second.mp3");
    controller.open(files, true);
    QSignalSpy running(&controller, &QuickConvertController::isRunningChanged);
    controller.convert();
    controller.convert(); // a second call starts nothing
    EXPECT_EQ(running.count(), 1);
    // Eight processors allow pictures 0 to 7 to start at once; the other twelve wait for a free
    // place.
    ASSERT_EQ(images.size(), 8u);
    EXPECT_EQ(working(), 8);
    EXPECT_EQ(images[0].options, (QuickConverter::ImageOptions{ImageFormat::avif, 0, 70, false}));

    // Settings changed during the run do not reach it.
    settings.convertImageFormat = ImageFormat::png;
    endImage("/p/photo5.png");
    ASSERT_EQ(images.size(), 9u);
    // Ending photo5 frees one place, which goes to photo8, the first still waiting. It keeps the
    // AVIF format read when the run began.
    EXPECT_EQ(images[8].source, "/p/photo8.png");
    EXPECT_EQ(images[8].options.format, ImageFormat::avif);
    EXPECT_EQ(working(), 8);

    // Number 5 has already ended, and ending it again would be reported as a failure. Each end
    // starts the next waiting picture, so every one is running by the time the loop reaches it.
    for (int i = 0; i < 20; ++i)
        if (i != 5)
            endImage("/p/photo" + std::to_string(i) + ".png");
    EXPECT_EQ(images.size(), 20u);
    // Videos one at a time, in list order, after every picture.
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0].source, "/v/first.mov");
    EXPECT_EQ(videos[0].preset, VideoPreset::h264_720p);
    // A video starts with a progress of 0, while a working picture carries none.
    EXPECT_EQ(controller.items()[3].state, State::working(0.0));
    videos[0].progress(0.4);
    EXPECT_EQ(controller.items()[3].state, State::working(0.4));
    videos[0].completion(std::string("/v/first.mp4"));
    videos[0].progress(0.9); // late: dropped
    EXPECT_EQ(controller.items()[3].state, State::done("/v/first.mp4"));
    ASSERT_EQ(videos.size(), 2u);
    // A failure does not stop the run or raise anything: its text becomes the item's state, and
    // the run ends because no video is left.
    videos[1].completion(Failed<Failure>{Failure::unreadable, "Couldn't read this file."});

    EXPECT_FALSE(controller.isRunning());
    EXPECT_TRUE(controller.isFinished());
    EXPECT_EQ(controller.items().back().state, State::failed("Couldn't read this file."));
    ASSERT_EQ(shelf.size(), 1u);
    // Twenty pictures and one video; the failed video adds nothing.
    EXPECT_EQ(shelf[0].size(), 21u);
    // The files are handed over in list order, not in the order they ended: photo5 was finished
    // before photo0.
    EXPECT_EQ(shelf[0].front(), "/p/photo0.png.webp");
    // The run's start and end, which time it from the log.
    EXPECT_TRUE(test::simulatedHost().log.contains(host::LogCategory::quickConvert, "converting 22 file(s)"));
    EXPECT_TRUE(test::simulatedHost().log.contains(host::LogCategory::quickConvert, "converted 21 of 22 file(s)"));
}

TEST_F(QuickConvertControllerTest, StopLetsRunningPicturesEndAndStartsNothingMore) {
    processors = 2;
    std::vector<fs::path> files = pictures(4);
    files.push_back("/v/clip.mov");
    controller.open(files, true);
    controller.convert();
    controller.stop();
    // Two pictures are still being converted, so the run lasts until both have reported back.
    EXPECT_TRUE(controller.isRunning());
    endImage("/p/photo0.png");
    EXPECT_EQ(images.size(), 2u); // no refill after the stop
    endImage("/p/photo1.png");

    EXPECT_FALSE(controller.isRunning());
    EXPECT_TRUE(videos.empty());
    // Files the stop kept from starting go on waiting and are not marked as failed, so a later run
    // can take them up.
    EXPECT_EQ(controller.items()[2].state, State::waiting());
    EXPECT_EQ(controller.items()[4].state, State::waiting());
    // A stopped run counts as finished, and what it did convert still goes to the shelf.
    EXPECT_TRUE(controller.isFinished());
    ASSERT_EQ(shelf.size(), 1u);
    EXPECT_EQ(shelf[0], (std::vector<std::string>{"/p/photo0.png.webp", "/p/photo1.png.webp"}));

    // A second run converts every picture again.
    controller.convert();
    EXPECT_EQ(controller.items()[0].state, State::working());
}

TEST_F(QuickConvertControllerTest, ClosingDuringAVideoStopsIt) {
    controller.open({"/v/a.mov", "/v/b.mov"}, false);
    controller.convert();
    ASSERT_EQ(videos.size(), 1u);
    controller.close();
    EXPECT_EQ(closed, 1);
    // Closing only asks the video to stop. The run stays open until the engine reports the end
    // through the completion, which the test does next.
    EXPECT_TRUE(videos[0].stop.stop_requested());
    videos[0].completion(Failed<Failure>{Failure::cancelled, "Stopped."});
    // The end of the first video would normally start the second; after a close it must not.
    EXPECT_EQ(videos.size(), 1u);
    EXPECT_EQ(controller.items()[0].state, State::failed("Stopped."));
    EXPECT_EQ(controller.items()[1].state, State::waiting());
    EXPECT_FALSE(controller.isRunning());
    EXPECT_TRUE(shelf.empty()); // from the file manager: nothing goes to the shelf
}

TEST_F(QuickConvertControllerTest, OpeningDuringARunOnlyBringsTheWindowForward) {
    controller.open(pictures(2), true);
    controller.convert();
    const auto before = controller.items();
    // The new file is ignored and so is the false that comes with it. Taking over that flag would
    // keep the running list's results from the shelf.
    controller.open({"/x/other.png"}, false);
    EXPECT_EQ(controller.items(), before);
    EXPECT_EQ(shown, 2);
    endImage("/p/photo0.png");
    endImage("/p/photo1.png");
    // The list still came from the shelf.
    EXPECT_EQ(shelf.size(), 1u);
}

TEST_F(QuickConvertControllerTest, AllFailedOrNothingToConvert) {
    controller.open({"/a/doc.pdf", "/a/x.png"}, true);
    controller.convert();
    // The first run recorded is the picture, since the PDF gets no conversion at all.
    images[0].completion(Failed<Failure>{Failure::unreadable, "Couldn't read this file."});
    // Finished means that a run took place, not that it produced anything; with no outputs the
    // shelf is not called, even for a list that came from it.
    EXPECT_TRUE(controller.isFinished());
    EXPECT_TRUE(controller.outputs().empty());
    EXPECT_TRUE(shelf.empty());
    EXPECT_EQ(controller.items()[0].state, State::unsupported());

    // A new list replaces the old one and clears the finished state. Nothing in it can be
    // converted, so convert() starts no run and the list does not become finished.
    controller.open({"/a/doc.pdf"}, true);
    controller.convert();
    EXPECT_FALSE(controller.isRunning());
    EXPECT_FALSE(controller.isFinished());
    EXPECT_TRUE(test::simulatedHost().log.contains(host::LogCategory::quickConvert, "converted 0 of 1 file(s)"));
}

} // namespace
} // namespace corvella

#include "CorvellaApp/QuickConvert/ConvertEntryInstaller.h"
#include "CorvellaCore/QuickConvert/ConvertDesktopEntry.h"

namespace corvella {
namespace {

// The entry goes where the desktop's entries go, for the running executable, and says in both
// languages what it opens the files in.
TEST(ConvertEntryInstallerTest, TheEntryStartsTheRunningExecutableAndSaysWhatItOpens) {
    // The entry is built from the executable's path at the time of the install, so the path has to
    // be set first.
    host::SimulatedHost& sim = test::simulatedHost();
    sim.paths.executable = "/opt/corvella/corvella";
    ConvertEntryInstaller::install(test::quickConvertServices());
    const std::string id(ConvertDesktopEntry::fileName);
    ASSERT_TRUE(sim.defaultApplications.entries.contains(id));
    const std::string& text = sim.defaultApplications.entries[id];
    EXPECT_EQ(text, ConvertEntryInstaller::entryText("/opt/corvella/corvella"));
    EXPECT_NE(text.find("Exec=/opt/corvella/corvella --convert %U"), std::string::npos);
    EXPECT_NE(text.find("\nName=Quick Convert\n"), std::string::npos);
    EXPECT_NE(text.find("\nComment=Convert pictures and videos into new files beside them\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nName[vi]=Chuyển đổi nhanh\n"), std::string::npos);
    EXPECT_NE(text.find("\nComment[vi]="), std::string::npos);
    EXPECT_EQ(text.find("\nComment[vi]=Convert"), std::string::npos)
        << "the Vietnamese wording, not the English";

    // The id is the same for any path, so a second install from another place replaces the entry
    // and does not add one beside it. The text is looked up again because `text` refers to the
    // stored entry, not to a copy of the first.
    sim.paths.executable = "/usr/bin/corvella";
    ConvertEntryInstaller::install(test::quickConvertServices());
    EXPECT_NE(sim.defaultApplications.entries[id].find("Exec=/usr/bin/corvella --convert %U"),
              std::string::npos);
}

} // namespace
} // namespace corvella
