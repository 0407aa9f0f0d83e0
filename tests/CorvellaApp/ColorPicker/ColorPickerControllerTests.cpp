/*
 * Runs a ColorPickerController with a simulated screen sampler and main queue and an in-memory
 * database, and checks the path from a pick to the copied text, the history and the log. A sampled
 * color is handed to the main queue first, so tests run that queue before they look at results.
 * History and palettes are compared both in the controller and through separate stores on the same
 * database, which shows what was really saved. The last test checks the writer that puts the text
 * on the pasteboard.
 */
#include "CorvellaApp/ColorPicker/ClipboardTextWriter.h"
#include "CorvellaApp/ColorPicker/ColorPickerController.h"
#include "CorvellaApp/Shell/AppLocale.h"
#include "CorvellaCore/ColorPicker/ColorHistoryStore.h"
#include "CorvellaCore/ColorPicker/ColorPaletteStore.h"
#include "CorvellaCore/Data/AppDatabase.h"
#include "CorvellaCore/Data/DatabaseQueue.h"
#include "tests/support/DatabaseRows.h"
#include "tests/support/SimulatedHostFixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace corvella;

namespace {

const PickedColor brandBlue(0x33, 0x52, 0xD6);
const PickedColor white(255, 255, 255);
// The same color as brandBlue in components from 0 to 1. Times 255 they give 51, 82.11 and
// 213.945, which round to 0x33, 0x52 and 0xD6.
const host::SampledColor sampledBlue{0.2, 0.322, 0.839};

// Supplies the controller with recording callbacks in place of the real clipboard, panel and
// notices. The callbacks point into the fixture, so a controller must not be used after its test
// has ended.
class ColorPickerControllerTest : public ::testing::Test {
protected:
    // The database is a parameter so that a test can pass the prepared one, one without tables, or
    // none at all. The controller is returned unstarted: stored lists appear in it after start().
    std::unique_ptr<ColorPickerController> makeController(std::shared_ptr<DatabaseQueue> queue) {
        ColorPickerController::Dependencies dependencies{
            .sampler = host.screenColorSampler, .mainQueue = host.mainQueue, .log = host.log};
        dependencies.dbQueue = std::move(queue);
        // Returns the field's value at each call, so a test that changes the format later affects
        // the next copy of the same controller.
        dependencies.copyFormat = [this] { return format; };
        dependencies.copyText = [this](const std::string& text) { copies.push_back(text); };
        dependencies.closePanel = [this] { ++panelClosings; };
        dependencies.showNotice = [this](const QString& text) { notices.push_back(text); };
        return std::make_unique<ColorPickerController>(std::move(dependencies));
    }

    host::SimulatedHost& host = test::simulatedHost();
    host::SimulatedScreenColorSampler& sampler = host.screenColorSampler;
    // A new database in memory for each test, so no rows are carried from one test to the next.
    // Being shared, it can be read through a second store while the controller uses it.
    std::shared_ptr<DatabaseQueue> queue = AppDatabase::inMemory(DatabaseQueue::openInMemory()).dbQueue();
    ColorFormat format = ColorFormat::hex;
    std::vector<std::string> copies;
    int panelClosings = 0;
    std::vector<QString> notices;
};

} // namespace

TEST_F(ColorPickerControllerTest, StartLoadsTheStoredHistoryAndPalettes) {
    // One color of each kind. In the ColorHistory values compared below, the pinned colors come
    // first and the recent ones second.
    ColorHistoryStore{queue}.pin(white);
    ColorHistoryStore{queue}.add(brandBlue);
    const ColorPalette palette(ColorPalette::makeId(), "Brand", {brandBlue});
    ASSERT_TRUE(ColorPaletteStore{queue}.save({palette}));

    auto controller = makeController(queue);
    // The spies are attached before start(), or they would miss the signals sent while loading.
    QSignalSpy historySpy(controller.get(), &ColorPickerController::historyChanged);
    QSignalSpy palettesSpy(controller.get(), &ColorPickerController::palettesChanged);
    controller->start();
    EXPECT_EQ(controller->history(), (ColorHistory{{white}, {brandBlue}}));
    EXPECT_EQ(controller->palettes(), std::vector<ColorPalette>{palette});
    EXPECT_EQ(historySpy.count(), 1);
    EXPECT_EQ(palettesSpy.count(), 1);

    // Loading the same again notifies nobody.
    controller->start();
    EXPECT_EQ(historySpy.count(), 1);
    EXPECT_EQ(palettesSpy.count(), 1);
}

TEST_F(ColorPickerControllerTest, AFailedLoadGivesEmptyLists) {
    // A database without the settings table: every read fails.
    auto controller = makeController(DatabaseQueue::openInMemory());
    controller->start();
    EXPECT_TRUE(controller->history().isEmpty());
    EXPECT_TRUE(controller->palettes().empty());
}

// A palettes row this version cannot decode shows no palettes, stays as it is, and the log says
// so; an empty list is no news.
TEST_F(ColorPickerControllerTest, AnUndecodablePalettesRowIsLoggedAndLeftAlone) {
    // Valid JSON, but the id is a number and the entry has no name or colors, so it cannot become
    // a palette. The test later compares the row text itself, because a load and save could
    // silently replace it.
    test::setSettingsRow(*queue, ColorPaletteStore::key, "[{\"id\":1}]");
    auto controller = makeController(queue);
    controller->start();
    EXPECT_TRUE(controller->palettes().empty());
    EXPECT_TRUE(host.log.contains(host::LogCategory::colorPicker, "the stored palettes are not readable"));
    EXPECT_EQ(test::settingsRow(*queue, ColorPaletteStore::key), "[{\"id\":1}]");

    // Cleared so that the message from the first load does not hide or fake one from the second.
    host.log.clear();
    test::setSettingsRow(*queue, ColorPaletteStore::key, "[]");
    controller->start();
    EXPECT_TRUE(host.log.lines().empty());
}

TEST_F(ColorPickerControllerTest, APickCopiesRecordsAndLogs) {
    format = ColorFormat::rgb;
    auto controller = makeController(queue);
    controller->start();
    controller->pick();
    // The panel is closed already when the pick begins, before any color has been sampled.
    EXPECT_EQ(panelClosings, 1);
    EXPECT_TRUE(sampler.isShown());
    EXPECT_TRUE(controller->isPicking());

    ASSERT_TRUE(sampler.pick({0, 0, 0}));
    EXPECT_TRUE(copies.empty()); // handed to the main thread first
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(copies, std::vector<std::string>{"rgb(0, 0, 0)"});
    EXPECT_EQ(controller->history().recent, std::vector<PickedColor>{PickedColor(0, 0, 0)});
    // Compared through a separate store: the pick must be in the database, not just in the
    // controller's memory.
    EXPECT_EQ(ColorHistoryStore{queue}.load(), controller->history());
    EXPECT_TRUE(host.log.contains(host::LogCategory::colorPicker, "color picked and copied"));
    EXPECT_FALSE(controller->isPicking());
    EXPECT_FALSE(sampler.isShown());

    // The same color again stays once, first.
    controller->pick();
    sampler.pick({0.5, 0.5, 0.5});
    host.mainQueue.runUntilIdle();
    controller->pick();
    sampler.pick({0, 0, 0});
    host.mainQueue.runUntilIdle();
    // 0.5 times 255 is 127.5, which rounds up to 128. Black was picked before and after the gray;
    // it moves to the front instead of being listed twice.
    EXPECT_EQ(controller->history().recent,
              (std::vector<PickedColor>{PickedColor(0, 0, 0), PickedColor(128, 128, 128)}));
}

TEST_F(ColorPickerControllerTest, ASecondPickWhileSamplingOrWaitingDoesNothing) {
    auto controller = makeController(queue);
    controller->pick();
    // The sampler is still open, so this call must neither close the panel again nor show a second
    // sampler.
    controller->pick();
    EXPECT_EQ(panelClosings, 1);
    EXPECT_EQ(sampler.showCount(), 1u);

    // Shift held: copied, then a new sampler 0.1 s later; a pick() in the wait does nothing.
    sampler.pick(sampledBlue, /*shiftHeld=*/true);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(copies, std::vector<std::string>{"#3352D6"});
    EXPECT_TRUE(controller->isPicking());
    EXPECT_FALSE(sampler.isShown());
    controller->pick();
    EXPECT_EQ(panelClosings, 1);
    // Stops just short of the 0.1 s wait. The next step brings the total to 0.11 s, so the two
    // checks enclose the moment at which the sampler returns.
    host.mainQueue.advance(0.09);
    EXPECT_FALSE(sampler.isShown());
    host.mainQueue.advance(0.02);
    EXPECT_TRUE(sampler.isShown());
    EXPECT_EQ(sampler.showCount(), 2u);
    // The repeated sampler is part of the same pick, so the panel is not closed once more.
    EXPECT_EQ(panelClosings, 1);

    // A click without Shift ends the series.
    sampler.pick({1, 1, 1});
    // Far longer than the wait between two picks of a series, so a sampler scheduled by mistake
    // would have appeared.
    host.mainQueue.advance(1);
    EXPECT_FALSE(controller->isPicking());
    EXPECT_EQ(sampler.showCount(), 2u);
    EXPECT_EQ(copies, (std::vector<std::string>{"#3352D6", "#FFFFFF"}));
}

TEST_F(ColorPickerControllerTest, CancellingOrNoSamplerLeavesEverythingUntouched) {
    auto controller = makeController(queue);
    controller->start();
    controller->pick();
    sampler.cancel();
    // Enough time for any follow-up to run: a cancelled pick must not copy, record, log or open
    // the sampler again.
    host.mainQueue.advance(1);
    EXPECT_FALSE(controller->isPicking());
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(controller->history().isEmpty());
    EXPECT_TRUE(host.log.lines().empty());
    EXPECT_TRUE(notices.empty()) << "the user cancelled: nothing to say";

    // Where the desktop offers no sampler, picking ends at once and says why, on screen and in the
    // log.
    sampler.available = false;
    controller->pick();
    // The refusal also passes through the main queue here, so its effects are checked after the
    // queue has run.
    host.mainQueue.runUntilIdle();
    EXPECT_FALSE(controller->isPicking());
    EXPECT_TRUE(copies.empty());
    EXPECT_TRUE(controller->history().isEmpty());
    EXPECT_TRUE(host.log.contains(host::LogCategory::colorPicker, "no screen color sampler"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].startsWith(QStringLiteral("Colors can't be picked on this desktop")));
    // And a later pick() is not blocked.
    sampler.available = true;
    controller->pick();
    EXPECT_TRUE(sampler.isShown());
}

TEST_F(ColorPickerControllerTest, NonFiniteSampledComponentsAreHandledSafely) {
    auto controller = makeController(queue);
    controller->pick();
    // Not-a-number and the negative value both end as 0, and infinity ends as the full 255, which
    // gives 00, FF and 00. The controller was not started: picking does not depend on the stored
    // lists being loaded.
    sampler.pick({std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1});
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(copies, std::vector<std::string>{"#00FF00"});
}

TEST_F(ColorPickerControllerTest, PickingAPinnedColorCopiesItButLeavesTheHistory) {
    ColorHistoryStore{queue}.pin(brandBlue);
    auto controller = makeController(queue);
    controller->start();
    QSignalSpy spy(controller.get(), &ColorPickerController::historyChanged);
    controller->pick();
    // The sampled components round to exactly the pinned color. It is therefore recognized as
    // pinned, is not added to the recent colors as well, and no change is signalled.
    sampler.pick(sampledBlue);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(copies, std::vector<std::string>{"#3352D6"});
    EXPECT_EQ(controller->history(), (ColorHistory{{brandBlue}, {}}));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColorPickerControllerTest, WithoutADatabaseCopyingWorksAndTheHistoryStaysEmpty) {
    // A null queue means there is nowhere to store anything. Copying must still work, while
    // pinning and clearing leave the history empty instead of failing.
    auto controller = makeController(nullptr);
    controller->start();
    controller->pick();
    sampler.pick(sampledBlue);
    host.mainQueue.runUntilIdle();
    EXPECT_EQ(copies, std::vector<std::string>{"#3352D6"});
    EXPECT_TRUE(controller->history().isEmpty());
    controller->pin(brandBlue);
    controller->clearRecent();
    EXPECT_TRUE(controller->history().isEmpty());

    // Palettes live in memory.
    controller->addPalette(brandBlue);
    // Unlike the history, palettes do not need the database to exist for the session: the new one
    // is there with its first color.
    ASSERT_EQ(controller->palettes().size(), 1u);
    EXPECT_EQ(controller->palettes()[0].colors, std::vector<PickedColor>{brandBlue});
}

TEST_F(ColorPickerControllerTest, CopyReadsTheFormatAtTheMomentOfCopying) {
    auto controller = makeController(queue);
    controller->copy(brandBlue);
    format = ColorFormat::hsl;
    controller->copy(brandBlue);
    // A format given in the call wins over the chosen one, which is still HSL at this point.
    controller->copy(brandBlue, ColorFormat::nsColor);
    // For the HSL text the lightness is the middle of the largest and smallest component, (0.839 +
    // 0.2) / 2, about 52%. Blue is the largest, which places the hue near 240; green above red
    // pulls it back to 229.
    EXPECT_EQ(copies,
              (std::vector<std::string>{"#3352D6", "hsl(229, 67%, 52%)",
                                        "NSColor(srgbRed: 0.200, green: 0.322, blue: 0.839, alpha: 1)"}));
}

TEST_F(ColorPickerControllerTest, HistoryChangesGoThroughTheStore) {
    auto controller = makeController(queue);
    controller->start();
    // The controller loaded its history before this write and does not know of it. Its next change
    // must build on what the store holds, or this color would be lost.
    ColorHistoryStore{queue}.add(white); // written behind the controller's back
    controller->pin(brandBlue);
    // The store's answer is the truth, so the other change shows too.
    EXPECT_EQ(controller->history(), (ColorHistory{{brandBlue}, {white}}));
    controller->unpin(brandBlue);
    // An unpinned color is not dropped but goes to the front of the recent ones, before the white
    // that was there already.
    EXPECT_EQ(controller->history(), (ColorHistory{{}, {brandBlue, white}}));
    controller->remove(white);
    EXPECT_EQ(controller->history(), (ColorHistory{{}, {brandBlue}}));
    controller->clearRecent();
    EXPECT_TRUE(controller->history().isEmpty());
}

TEST_F(ColorPickerControllerTest, PalettesAreNamedByTheirCount) {
    auto controller = makeController(queue);
    controller->addPalette();
    controller->addPalette();
    controller->addPalette();
    controller->addPalette();
    ASSERT_EQ(controller->palettes().size(), 4u);
    EXPECT_EQ(controller->palettes()[3].name, "Palette 4");
    EXPECT_TRUE(controller->palettes()[3].colors.empty());

    // This controller is not started, so it begins with an empty list although the first one has
    // saved four palettes; its numbering starts at 1 again.
    auto second = makeController(queue);
    second->addPalette();
    second->addPalette();
    second->deletePalette(second->palettes()[0].id);
    // After the deletion one palette is left, so the new one is named by the count again and
    // becomes number 2. Names may therefore repeat, and the id is what tells two palettes apart.
    second->addPalette();
    ASSERT_EQ(second->palettes().size(), 2u);
    EXPECT_EQ(second->palettes()[0].name, "Palette 2");
    EXPECT_EQ(second->palettes()[1].name, "Palette 2");
    EXPECT_NE(second->palettes()[0].id, second->palettes()[1].id);
}

TEST_F(ColorPickerControllerTest, ANewPaletteIsNamedInTheLanguageChosenWhenItIsMade) {
    auto controller = makeController(queue);
    host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    controller->addPalette();
    // The views keep the translations they were given at start; the name follows the choice.
    host.userDefaults.set(AppLocale::preferenceKey, std::string("vi"));
    controller->addPalette();
    host.userDefaults.set(AppLocale::preferenceKey, std::string("en"));
    controller->addPalette();

    // The number runs on through the languages, because it comes from the count of palettes and
    // not from how many names were made in one language.
    ASSERT_EQ(controller->palettes().size(), 3u);
    EXPECT_EQ(controller->palettes()[0].name, "Palette 1");
    EXPECT_EQ(controller->palettes()[1].name, "Bảng màu 2");
    EXPECT_EQ(controller->palettes()[2].name, "Palette 3");
    // A name once given is the palette's own: it stays as made, also in what was saved.
    EXPECT_EQ(ColorPaletteStore{queue}.load().at(1).name, "Bảng màu 2");
}

TEST_F(ColorPickerControllerTest, PaletteChangesAreSavedUnlessTheIdIsUnknown) {
    auto controller = makeController(queue);
    controller->addPalette(brandBlue);
    const std::string id = controller->palettes()[0].id;
    EXPECT_EQ(ColorPaletteStore{queue}.load(), controller->palettes());

    // The spaces around the name are kept as typed; the comparison below would fail if they were
    // trimmed.
    controller->rename(id, "  Brand  ");
    controller->add(white, id);
    controller->add(white, id); // already there: saved all the same
    controller->remove(brandBlue, id);
    EXPECT_EQ(controller->palettes()[0], ColorPalette(id, "  Brand  ", {white}));
    EXPECT_EQ(ColorPaletteStore{queue}.load(), controller->palettes());

    // Unknown ids: rename and add save nothing; delete saves the list as it is.
    ASSERT_TRUE(ColorPaletteStore{queue}.save({}));
    const std::string unknown = ColorPalette::makeId();
    QSignalSpy spy(controller.get(), &ColorPickerController::palettesChanged);
    controller->rename(unknown, "X");
    controller->add(brandBlue, unknown);
    controller->remove(white, unknown);
    EXPECT_TRUE(ColorPaletteStore{queue}.load().empty());
    controller->deletePalette(unknown);
    // Deleting an unknown id changes nothing in memory, so no signal is sent, yet the save puts
    // the controller's palette back into the emptied row.
    EXPECT_EQ(ColorPaletteStore{queue}.load(), controller->palettes());
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(ColorPickerControllerTest, AFailedPaletteSaveIsLoggedAndKeptInMemory) {
    // This database has no settings table, so the save fails. The palette must stay usable for the
    // session, and the failure must reach the log.
    auto controller = makeController(DatabaseQueue::openInMemory());
    controller->addPalette(white);
    EXPECT_EQ(controller->palettes().size(), 1u);
    EXPECT_TRUE(host.log.contains(host::LogCategory::colorPicker, "palettes not saved: "));
}

// A name that is not valid text (none the interface makes) cannot be stored: the palettes keep it
// in memory, the stored list stays as it was saved last, and the log says why.
TEST_F(ColorPickerControllerTest, APaletteNameThatIsNotTextIsLoggedAndTheStoredListKept) {
    auto controller = makeController(queue);
    controller->addPalette(white);
    // Taken before the renaming, as the state the database must still have after the refused save.
    const std::vector<ColorPalette> saved = ColorPaletteStore{queue}.load();
    ASSERT_EQ(saved.size(), 1u);

    // The byte 0xFF cannot occur in UTF-8, so the name is not text in any reading of it.
    controller->rename(saved[0].id, "Brand \xFF");
    EXPECT_EQ(controller->palettes()[0].name, "Brand \xFF");
    EXPECT_EQ(ColorPaletteStore{queue}.load(), saved);
    EXPECT_TRUE(host.log.contains(
        host::LogCategory::colorPicker,
        "palettes not saved: The palettes could not be saved because a name is not valid text."));
}

TEST_F(ColorPickerControllerTest, ASamplerAnswerAfterTheControllerIsGoneIsDropped) {
    auto controller = makeController(queue);
    controller->pick();
    sampler.pick(sampledBlue);
    // The order matters: the answer already waits in the main queue when the controller is
    // destroyed, and the queue runs after that. The waiting work must notice that its controller
    // is gone and copy nothing.
    controller.reset();
    host.mainQueue.runUntilIdle();
    EXPECT_TRUE(copies.empty());
}

TEST(ClipboardTextWriterTest, PutsOnlyThePlainTextOnThePasteboardAsOneChange) {
    host::SimulatedPasteboard& pasteboard = test::simulatedHost().pasteboard;
    pasteboard.setString("earlier copy");
    // The count is read after the earlier copy was set, so the difference below belongs to the
    // writer alone. Replacing the contents must count as a single change: a separate clearing step
    // would make it two, and a watcher of the pasteboard could see the empty state in between.
    const auto before = pasteboard.changeCount();
    clipboardTextWriter(pasteboard)("#3352D6");
    EXPECT_EQ(pasteboard.changeCount(), before + 1);
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"text/plain"});
    const std::string hex = "#3352D6";
    EXPECT_EQ(pasteboard.data("text/plain"), std::vector<std::uint8_t>(hex.begin(), hex.end()));
}
