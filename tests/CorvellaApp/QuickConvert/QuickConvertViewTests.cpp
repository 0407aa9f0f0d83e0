/*
 * Drives the quick-convert form and its window against a real controller whose picture and video
 * conversions are replaced by hooks that only store their callbacks. A test opens paths, presses
 * buttons or keys, then calls the stored progress and completion callbacks itself, so it decides
 * when a conversion moves or ends, and no file under /a has to exist. The view, the controller and
 * any window a test makes share one settings object. Widgets are looked up by object name, so
 * those names are part of what the tests fix.
 */
#include "CorvellaApp/QuickConvert/QuickConvertView.h"
#include "CorvellaApp/QuickConvert/QuickConvertWindow.h"

#include "CorvellaApp/Shell/SettingsViewModel.h"
#include "CorvellaApp/Widgets/JobQueueModel.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/ScopedInterfaceLanguage.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace corvella {
namespace {

using State = QuickConvertController::State;

// These helpers are static and are checked without building a widget. The expected texts are the
// English ones, and a finished conversion is named by its file alone: /a/photo 2.webp reads as
// "photo 2.webp".
TEST(QuickConvertViewTest, Labels) {
    EXPECT_EQ(QuickConvertView::formatLabel(ImageFormat::jpeg), "JPEG");
    EXPECT_EQ(QuickConvertView::formatLabel(ImageFormat::webp), "WebP");
    EXPECT_EQ(QuickConvertView::presetLabel(VideoPreset::mp4Copy), "MP4, same quality (fast, nothing re-encoded)");
    EXPECT_EQ(QuickConvertView::presetLabel(VideoPreset::audioM4A), "Sound only (M4A)");
    EXPECT_EQ(QuickConvertView::sizeLabel(0), "Same as the original");
    EXPECT_EQ(QuickConvertView::sizeLabel(3840), "Longest side 3840 px");

    EXPECT_EQ(QuickConvertView::statusText(State::working()), "Converting…");
    EXPECT_EQ(QuickConvertView::statusText(State::waiting()), "Waiting");
    EXPECT_EQ(QuickConvertView::statusText(State::unsupported()), "Not a picture or a video: left as it is");
    EXPECT_EQ(QuickConvertView::statusText(State::done("/a/photo 2.webp")), "photo 2.webp");
    EXPECT_EQ(QuickConvertView::statusText(State::failed("Stopped.")), "Stopped.");

    // Halves go up: 84.5 gives 85, while 84.4 gives 84.
    EXPECT_EQ(QuickConvertView::quality(84.5), 85);
    EXPECT_EQ(QuickConvertView::quality(84.4), 84);
}

// Holds one controller with one view on it. The hooks given to the controller write into the
// fixture's own members, which is how a test gets hold of a conversion under way.
class QuickConvertViewWidgetTest : public ::testing::Test {
protected:
    // dependencies() runs here before pending, closeWindow and the video callbacks are
    // constructed. That works because its lambdas capture this alone and touch those members when
    // they are called, not when they are made.
    QuickConvertViewWidgetTest()
        : controller(settings, dependencies()), view(controller, settings, test::simulatedHost().workspace) {}

    QuickConvertController::Dependencies dependencies() {
        QuickConvertController::Dependencies made{.log = test::simulatedHost().log};
        // Nothing completes by itself: the row stays in its converting state until the test calls
        // the stored completion. The chosen options are dropped, so these tests cannot see them.
        made.convertImage = [this](const std::string& source, const QuickConverter::ImageOptions&,
                                   QuickConvertController::Completion completion) {
            pending.emplace_back(source, std::move(completion));
        };
        // Each video overwrites the callbacks of the one before, so a test can steer the video
        // started last and no earlier one.
        made.convertVideo = [this](const std::string&, VideoPreset, std::function<void(double)> progress,
                                   std::stop_token, QuickConvertController::Completion completion) {
            videoProgress = std::move(progress);
            videoCompletion = std::move(completion);
        };
        // A fixed count keeps what the controller derives from it the same on every machine.
        made.activeProcessors = [] { return 4; };
        // Looks at closeWindow at the time of the call, so a test may set it after the controller
        // exists. Tests without a window to close leave it empty.
        made.closeWindow = [this] {
            if (closeWindow)
                closeWindow();
        };
        return made;
    }

    // The object name and the type must both fit, otherwise the result is null; a base class such
    // as QWidget fits too.
    template <class T> T* find(const char* name) { return view.findChild<T*>(name); }
    const QAbstractItemModel& rows() { return *find<QListView>("quickConvertList")->model(); }
    QVariant shown(int row, int role) { return rows().index(row, 0).data(role); }
    // The first line under the first row's name.
    QString firstNote() { return shown(0, JobQueueModel::notesRole).toStringList().value(0); }
    // The values of the rows' progress bars, in order.
    std::vector<int> bars() {
        // Rows without a bar give an invalid QVariant and are passed over, so the size of the
        // result counts bars, not rows.
        std::vector<int> values;
        for (int i = 0; i < rows().rowCount(); ++i)
            if (const QVariant value = shown(i, JobQueueModel::progressRole); value.isValid())
                values.push_back(value.toInt());
        return values;
    }
    // Asks whether the widget would be seen if the view were, so a test need not put the view on
    // screen first.
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(&view); }

    // The order of these three matters: the controller is built from settings and the view from
    // both, and members are destroyed in reverse, so neither outlives what it was given.
    SettingsViewModel settings{nullptr, test::simulatedHost().log, [] {}};
    QuickConvertController controller;
    QuickConvertView view;
    // Source path and completion of each picture conversion, in the order they were started.
    std::vector<std::pair<std::string, QuickConvertController::Completion>> pending;
    std::function<void()> closeWindow;
    std::function<void(double)> videoProgress;
    QuickConvertController::Completion videoCompletion;
};

// A dialog to the window manager: no minimise or maximise button; Return converts while the form is
// shown and Escape closes the window.
TEST_F(QuickConvertViewWidgetTest, TheWindowIsADialogThatAnswersReturnAndEscape) {
    // The window comes in addition to the fixture's own view; both work on the same controller.
    QuickConvertWindow window(controller, settings, test::simulatedHost().workspace);
    EXPECT_EQ(window.windowType(), Qt::Dialog);
    EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    controller.open({"/a/one.png"}, false);
    window.present();
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(pending.size(), 1u);
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// Escape closes the window once its conversions are done, as Return does; while they run it leaves
// the window alone.
TEST_F(QuickConvertViewWidgetTest, EscapeClosesTheWindowOnceTheConversionsAreDoneButNotWhileTheyRun) {
    QuickConvertWindow window(controller, settings, test::simulatedHost().workspace);
    // Passes the controller's request to close on to this window. The window is captured by
    // reference, so the hook must not be called once the test body has ended.
    closeWindow = [&window] { window.close(); };
    controller.open({"/a/one.png"}, false);
    window.present();
    // The window's own shortcuts answer only while it is the active one.
    corvella::test::setActiveWindow(&window);
    window.findChild<QPushButton*>("quickConvertConvert")->click();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "Escape while converting";

    ASSERT_EQ(pending.size(), 1u);
    // The completion is called directly on the test's thread, and the next check expects the Done
    // button without running the event loop in between.
    pending.front().second(std::string("/a/one.webp"));
    ASSERT_TRUE(window.findChild<QPushButton*>("quickConvertDone")->isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// An open window follows a change of the interface language at once.
TEST_F(QuickConvertViewWidgetTest, AnOpenWindowFollowsALanguageSwitch) {
    // Declared before the window, so the window is destroyed first and is gone by the time this
    // object ends.
    test::ScopedInterfaceLanguage language;
    QuickConvertWindow window(controller, settings, test::simulatedHost().workspace);
    controller.open({"/a/one.png", "/a/two.mov"}, false);
    window.present();

    language.use("vi");

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Chuyển đổi nhanh"));
    auto* view = window.findChild<QuickConvertView*>();
    EXPECT_EQ(view->findChild<QGroupBox*>("quickConvertPictures")->title(), QStringLiteral("Ảnh"));
    EXPECT_EQ(view->findChild<QPushButton*>("quickConvertConvert")->text(), QStringLiteral("Chuyển đổi"));
    // The first check compares the box with the label function, which would also hold if both had
    // stayed English. The second rules that out by asking that the label itself has changed.
    EXPECT_EQ(view->findChild<QComboBox*>("quickConvertSize")->itemText(0), QuickConvertView::sizeLabel(0));
    EXPECT_NE(QuickConvertView::sizeLabel(0), "Same as the original");
}

TEST_F(QuickConvertViewWidgetTest, FormSectionsAndButtonsFollowTheQueue) {
    // A queue with nothing to convert still shows the form, but neither section of choices, and
    // Convert cannot be pressed.
    controller.open({"/a/doc.pdf"}, false);
    EXPECT_TRUE(shown("quickConvertForm"));
    EXPECT_FALSE(shown("quickConvertPictures"));
    EXPECT_FALSE(shown("quickConvertVideos"));
    EXPECT_FALSE(find<QPushButton>("quickConvertConvert")->isEnabled());

    controller.open({"/a/one.png", "/a/clip.mov"}, false);
    EXPECT_TRUE(shown("quickConvertPictures"));
    EXPECT_TRUE(shown("quickConvertVideos"));
    EXPECT_TRUE(find<QPushButton>("quickConvertConvert")->isEnabled());
    EXPECT_FALSE(shown("quickConvertStop"));

    // The stored completions are left uncalled, so the running state lasts for the checks below.
    // The first row then reads as converting, which shows it is no longer the PDF of the first
    // open().
    find<QPushButton>("quickConvertConvert")->click();
    EXPECT_FALSE(shown("quickConvertForm"));
    EXPECT_TRUE(shown("quickConvertStop"));
    EXPECT_FALSE(shown("quickConvertConvert"));
    EXPECT_EQ(firstNote(), "Converting…");
}

TEST_F(QuickConvertViewWidgetTest, TheListFitsItsRowsWhileShownUpToItsLimit) {
    // Heights are read here, not just visibility, so the view has to be on screen.
    view.show();
    auto* list = find<QWidget>("quickConvertList");
    controller.open({"/a/one.png", "/a/two.png", "/a/three.png"}, false);
    const int three = list->height();
    EXPECT_GT(three, QuickConvertView::measures.minimumListHeight);
    EXPECT_LE(three, QuickConvertView::measures.maximumListHeight);

    // Rows rebuilt while the window is on screen keep the list as tall as before.
    find<QPushButton>("quickConvertConvert")->click();
    // All three conversions must have started before this loop: one started by a completion would
    // be appended to pending while it is being walked.
    for (auto& [source, completion] : pending)
        completion(source + ".webp");
    EXPECT_TRUE(find<QPushButton>("quickConvertDone")->isVisibleTo(&view));
    EXPECT_TRUE(find<QPushButton>("quickConvertReveal")->isVisibleTo(&view));
    EXPECT_GE(list->height(), three);

    // Thirty rows ask for more than the list may take, so its height must be exactly the maximum,
    // not merely below it.
    std::vector<std::filesystem::path> many;
    for (int i = 0; i < 30; ++i)
        many.push_back("/a/photo" + std::to_string(i) + ".png");
    controller.open(many, false);
    EXPECT_EQ(list->height(), QuickConvertView::measures.maximumListHeight);
}

// Progress arrives a few times a second for the whole of a long export: the bar moves where it is,
// without the rows being made again, also after they were (a language switch) and until the video
// ends, when its row shows the new file and the next video's bar follows.
TEST_F(QuickConvertViewWidgetTest, AVideosProgressMovesItsBarWithoutRemakingTheRows) {
    view.show();
    controller.open({"/a/one.mov", "/a/two.mov"}, false);
    find<QPushButton>("quickConvertConvert")->click();
    ASSERT_TRUE(videoProgress);
    // Two videos but one bar: the second is waiting, and a waiting row has none.
    ASSERT_EQ(bars().size(), 1u);
    // Rows made again are taken out and put in (or the whole list is); a bar that moves is one
    // row told as changed where it stands.
    QSignalSpy remade(&rows(), &QAbstractItemModel::rowsInserted);
    QSignalSpy taken(&rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&rows(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&rows(), &QAbstractItemModel::dataChanged);
    const auto notMadeAgain = [&] { return remade.empty() && taken.empty() && reset.empty(); };

    // Bars count in thousandths: 0.25 becomes 250, and 0.5004 is 500.4 thousandths, shown as 500.
    // Clearing the spy in each round lets the count of one stand for that report alone.
    for (const auto& [fraction, value] : std::vector<std::pair<double, int>>{{0.25, 250}, {0.5004, 500}, {0.9, 900}}) {
        changed.clear();
        videoProgress(fraction);
        ASSERT_TRUE(notMadeAgain()) << "the rows were made again for a progress report";
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.front().at(0).toModelIndex().row(), 0);
        EXPECT_EQ(bars(), std::vector<int>{value});
    }

    test::ScopedInterfaceLanguage language;
    language.use("vi");
    ASSERT_EQ(bars(), std::vector<int>{900});
    changed.clear();
    videoProgress(0.95);
    EXPECT_EQ(bars(), std::vector<int>{950});
    EXPECT_EQ(changed.size(), 1);
    // The three spies were not cleared since they were made, so this also asks that the language
    // switch itself neither inserted, removed nor reset rows.
    EXPECT_TRUE(notMadeAgain());

    // Ending the first video starts the second at once, which replaces the stored callbacks. There
    // is still one bar, but the first row now names its new file, and the next progress call
    // belongs to the second video.
    videoCompletion(std::string("/a/one.mp4"));
    ASSERT_EQ(bars().size(), 1u);
    EXPECT_EQ(firstNote(), "one.mp4");
    videoProgress(0.3);
    EXPECT_EQ(bars(), std::vector<int>{300});
    videoCompletion(std::string("/a/two.mp4"));
    EXPECT_TRUE(bars().empty());
    EXPECT_TRUE(find<QPushButton>("quickConvertDone")->isVisibleTo(&view));
}

TEST_F(QuickConvertViewWidgetTest, ChoicesAreWrittenToTheSettings) {
    controller.open({"/a/one.png"}, false);
    auto* format = find<QComboBox>("quickConvertFormat");
    // Found by its text, so the order of the formats in the box may change. PNG has no use for a
    // quality, hence the slider goes away and comes back with JPEG.
    format->setCurrentIndex(format->findText("PNG"));
    EXPECT_EQ(settings.settings().convertImageFormat, ImageFormat::png);
    EXPECT_FALSE(shown("quickConvertQuality"));
    format->setCurrentIndex(format->findText("JPEG"));
    EXPECT_TRUE(shown("quickConvertQuality"));

    // The slider's value is brought to a coarser step before it is stored: 62 ends as 60, and the
    // label shows the stored number.
    find<QSlider>("quickConvertQuality")->setValue(62);
    EXPECT_EQ(settings.settings().convertQuality, 60);
    EXPECT_EQ(find<QLabel>("quickConvertQualityValue")->text(), "60");

    auto* size = find<QComboBox>("quickConvertSize");
    size->setCurrentIndex(size->findText("Longest side 1280 px"));
    EXPECT_EQ(settings.settings().convertMaxDimension, 1280);
    find<QCheckBox>("quickConvertKeepMetadata")->setChecked(true);
    EXPECT_TRUE(settings.settings().convertKeepMetadata);
    auto* preset = find<QComboBox>("quickConvertPreset");
    // Chosen by position, so this line depends on the order of the presets in the box. The queue
    // holds just a picture: the choice reaches the settings without a video being there.
    preset->setCurrentIndex(4);
    EXPECT_EQ(settings.settings().convertVideoPreset, VideoPreset::audioM4A);
}

} // namespace
} // namespace corvella
